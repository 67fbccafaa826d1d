#pragma once

namespace launcher {

// The updater's start: shows its window and runs one update, then returns
// the program's exit code. Needs a running QApplication object.
int UpdaterMain();

}  // namespace launcher
