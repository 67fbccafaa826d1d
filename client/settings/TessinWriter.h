#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// Hands one game-link message to the game module; a null text goes as "".
using TessinWriter = std::function<void(int32_t type, int32_t a, int32_t b, const QString& text, int32_t c)>;

// The main window's libTessin.so binding; without the library each call
// writes one log line.
TessinWriter ProcessTessinWriter();

}  // namespace korvath
