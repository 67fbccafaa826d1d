#include "client/settings/KeyBoxEdit.h"

#include "client/settings/KeyCapture.h"
#include "client/shellmain/War3KeyBoxes.h"
#include "platform/keys/VirtualKey.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace korvath {

KeyBoxEdit::KeyBoxEdit(KeyBox& record, bool recordsTab, QWidget* parent)
    : QLineEdit(parent), record_(record), recordsTab_(recordsTab) {
    setAlignment(Qt::AlignCenter);
    setContextMenuPolicy(Qt::NoContextMenu);
    connect(this, &QLineEdit::textChanged, this, &KeyBoxEdit::Changed);
    Pull();
}

void KeyBoxEdit::Pull() {
    KeyBoxChange(record_);
    if (text() != record_.text) setText(record_.text);
}

// The change rule: every text the box gets is shown in upper case; setting
// an equal text raises no further change, so this ends at once.
void KeyBoxEdit::Changed(const QString& shown) {
    record_.text = shown;
    KeyBoxChange(record_);
    if (record_.text != shown) {
        const int cursor = cursorPosition();
        setText(record_.text);
        setCursorPosition(cursor);
    }
}

void KeyBoxEdit::keyPressEvent(QKeyEvent* event) {
    KeyBoxKeyDown(record_, platform::VirtualKeyFromQt(event->key(), event->modifiers()));
    Pull();
    const QString typed = event->text();
    if (typed.size() == 1 && typed.at(0).unicode() < 128) {
        if (!KeyBoxKeyPress(record_, typed.at(0).unicode())) return;
        Pull();
    }
    QLineEdit::keyPressEvent(event);
}

void KeyBoxEdit::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    selectAll();
}

void KeyBoxEdit::focusOutEvent(QFocusEvent* event) {
    // Tab or Shift+Tab moving the focus stands for Tab held at that moment.
    if (recordsTab_) {
        KeyBoxPackLostFocus(record_, event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason);
        Pull();
    }
    QLineEdit::focusOutEvent(event);
}

}  // namespace korvath
