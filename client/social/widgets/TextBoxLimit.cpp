#include "client/social/widgets/TextBoxLimit.h"

#include "client/social/TextLimits.h"

#include <QLineEdit>
#include <QSignalBlocker>

namespace korvath {

void CheckTextLenIsOk(QLineEdit* box, int32_t limit) {
    if (!box) return;
    const BoxText cut = CutToByteLimit({box->text(), box->cursorPosition()}, limit);
    if (cut.text == box->text()) return;
    // One change event for the whole cut.
    const QSignalBlocker quiet(box);
    box->setText(cut.text);
    box->setCursorPosition(cut.caret);
}

}  // namespace korvath
