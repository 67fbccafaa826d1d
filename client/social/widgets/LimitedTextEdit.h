#pragma once

#include <QTextEdit>
#include <functional>

class QInputMethodEvent;
class QKeyEvent;
class QMimeData;

namespace korvath {

// A plain-text box of several lines that takes no more than its maximum
// length in characters, as a one-line box with a maximum length does: what
// the user types, pastes, drops or composes beyond it is cut from the end of
// that input, and the cut is part of the same undo step. Text set by the
// program is not cut.
class LimitedTextEdit final : public QTextEdit {
    Q_OBJECT

public:
    explicit LimitedTextEdit(QWidget* parent = nullptr);

    void setMaxLength(int length);
    int maxLength() const { return maxLength_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    // How many characters the box takes in place of its selection.
    int Room() const;
    // Runs `input`, then cuts what it brought beyond the maximum length.
    void CutInput(const std::function<void()>& input);

    int maxLength_ = 32767;
};

}  // namespace korvath
