#pragma once

#include <QRect>

namespace korvath {

// Whether a window (in twips) was dragged away from the main window: less
// than 150 twips of it overlap the main window across or down.
bool CheckFormOutsideMain(QRect window, QRect mainWindow);

}  // namespace korvath
