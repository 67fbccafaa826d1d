#pragma once

#include <functional>

namespace korvath {

// The game-link pump: when messages wait (TessinMsgCount above 0), takes
// one off the count and hands it to the reader the game link installs;
// otherwise returns at once.
void DealTessinMsg();

using TessinMessageReader = std::function<void()>;
void SetTessinMessageReader(TessinMessageReader reader);

}  // namespace korvath
