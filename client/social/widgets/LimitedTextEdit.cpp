#include "client/social/widgets/LimitedTextEdit.h"

#include <QInputMethodEvent>
#include <algorithm>
#include <QKeyEvent>
#include <QTextCursor>
#include <QTextDocument>

namespace korvath {
namespace {

// Whether the text box puts something into its text for this key: a
// printable text or a tab, or a line break.
bool KeyTypes(const QKeyEvent* event) {
    const QString text = event->text();
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter ||
           (!text.isEmpty() && (text.at(0).isPrint() || text.at(0) == QLatin1Char('\t')));
}

}  // namespace

LimitedTextEdit::LimitedTextEdit(QWidget* parent) : QTextEdit(parent) {}

void LimitedTextEdit::setMaxLength(int length) { maxLength_ = length < 0 ? 0 : length; }

int LimitedTextEdit::Room() const {
    // The document counts one more character: its closing paragraph mark.
    const QTextCursor cursor = textCursor();
    const int kept = document()->characterCount() - 1 - (cursor.selectionEnd() - cursor.selectionStart());
    return maxLength_ - kept;
}

void LimitedTextEdit::keyPressEvent(QKeyEvent* event) {
    if (!KeyTypes(event) || Room() >= std::max<qsizetype>(event->text().size(), 1)) {
        QTextEdit::keyPressEvent(event);
        return;
    }
    // A full box takes no more: the key is used up without a change.
    if (Room() <= 0) {
        event->accept();
        return;
    }
    CutInput([&] { QTextEdit::keyPressEvent(event); });
}

void LimitedTextEdit::inputMethodEvent(QInputMethodEvent* event) {
    if (Room() >= event->commitString().size()) {
        QTextEdit::inputMethodEvent(event);
        return;
    }
    CutInput([&] { QTextEdit::inputMethodEvent(event); });
}

void LimitedTextEdit::insertFromMimeData(const QMimeData* source) {
    CutInput([&] { QTextEdit::insertFromMimeData(source); });
}

void LimitedTextEdit::CutInput(const std::function<void()>& input) {
    // The input and its cut are one undo step.
    QTextCursor step = textCursor();
    step.beginEditBlock();
    input();
    const int excess = document()->characterCount() - 1 - maxLength_;
    QTextCursor cursor = textCursor();
    const int end = cursor.position();
    // The input ends at the caret: its last characters go, never half of a
    // character that takes two.
    int start = end > excess ? end - excess : 0;
    if (start > 0 && document()->characterAt(start - 1).isHighSurrogate()) --start;
    if (excess > 0 && start < end) {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
        setTextCursor(cursor);
    }
    step.endEditBlock();
}

}  // namespace korvath
