#pragma once

#include <QLineEdit>

namespace korvath {

struct KeyBox;

// One key box of the hotkey editor on screen. The record it edits holds the
// text and the tag; Qt's key events are translated to virtual-key codes and
// fed into the key capture before the line edit's own editing runs.
class KeyBoxEdit final : public QLineEdit {
    Q_OBJECT

public:
    // `recordsTab`: an item-slot box, which records Tab when Tab moves the
    // focus away from it.
    KeyBoxEdit(KeyBox& record, bool recordsTab, QWidget* parent);

    // Shows what the record holds (after a fill).
    void Pull();
    const KeyBox& Record() const { return record_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Changed(const QString& text);

    KeyBox& record_;
    bool recordsTab_;
};

}  // namespace korvath
