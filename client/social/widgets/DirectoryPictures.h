#pragma once

#include <QCursor>
#include <QPixmap>

namespace korvath::social {

// The directory window's own pictures, painted from the skin palette: the
// page buttons' three looks (tag "1" normal, "2" under the mouse, "3" at
// the end of the list), 38 x 16 each, and the go-to-page button's pointer.
QPixmap PageButtonPicture(bool up, const QString& tag);
QCursor GoPageCursor();

}  // namespace korvath::social
