#pragma once

#include <QString>

namespace korvath {

// A room's notice that a game is beginning: dropped while War3 is in front;
// otherwise the main window comes up and the notice shows in a pool box of
// kind 100 with one button, owned by the page shown.
void ShowGameBeginMsg(const QString& text);

}  // namespace korvath
