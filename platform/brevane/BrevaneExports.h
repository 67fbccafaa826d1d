#pragma once

#include <cstdint>

// The function of libBrevane.so, the launch library. Plain C export looked up
// by name.
extern "C" {

// Starts `program` (UTF-8 path) with `args` split into an argument list (see
// SplitArguments) and the game module's path in the environment variable
// KORVATH_GAME_MODULE; the new process inherits the current folder. The
// child is reaped when it ends. Its process id, or 0 when it did not start.
int32_t ShellProcessWithDll(const char* module, const char* program, const char* args);
}
