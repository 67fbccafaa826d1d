#pragma once

namespace platform {

// Lets pending window, socket and timer events run, then returns. The one
// nested event loop of the program: every "let pending events run" uses it.
void DoEvents();

}  // namespace platform
