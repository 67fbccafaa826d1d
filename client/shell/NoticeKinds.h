#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>

namespace korvath::notice {

// The background of a match notice of kind `btype`: 1 and 3 a win, 2 moving
// up, 4 and 5 a loss; any other kind keeps the previous picture (empty).
QString Background(int btype);

// The notice's place in pixels inside the main window (its size in twips):
// centred, for a popup of 5130 x 3000 twips.
QPoint Place(int32_t mainWidth, int32_t mainHeight);

}  // namespace korvath::notice
