#pragma once

#include <QImage>
#include <QSize>

namespace korvath {

// The mask of a web window's outline: black all over but for the four 5 x 5
// corner pieces of the skin's "reuse\mode.bmp" (top-left at (0, 0), top-right
// at (5, 0), bottom-left at (0, 5), bottom-right at (5, 5)) copied into the
// corners. Its white pixels fall outside the window; without the corner
// picture the mask is black throughout (a plain rectangle).
QImage GetKekPic(const QImage* corners, QSize size);

}  // namespace korvath
