#pragma once

#include <cstdint>

// The function of libBrevane.so, the launch library. Plain C export looked up
// by name.
extern "C" {

// Starts `program` (UTF-8 path) with `args` split into an argument list (see
// SplitArguments), the user's environment and the game module's path in the
// environment variable KORVATH_GAME_MODULE; the new process inherits the
// current folder and none of the caller's descriptors but 0 to 2, and leads
// a session of its own, which the processes it starts share. The child is
// reaped when it ends. Its process id (that of its process group too), or 0
// when it did not start.
int32_t ShellProcessWithDll(const char* module, const char* program, const char* args);
}
