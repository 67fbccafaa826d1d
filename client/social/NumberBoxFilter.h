#pragma once

#include "client/social/TextLimits.h"

#include <QString>

namespace korvath {

// Whether a text reads as a number in the directory's number boxes: an
// optional leading sign, at least one digit, at most one decimal point and
// nothing else.
bool ReadsAsNumber(const QString& text);

// What such a box keeps of its text: while the text does not read as a
// number, its last character goes (a one-character text is emptied) and
// the caret moves to the end. The result is reached in one pass, so a long
// paste costs no more than reading it; a text that reads as a number stays
// with its caret.
BoxText FilterNumberBox(BoxText box);

}  // namespace korvath
