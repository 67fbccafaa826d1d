#pragma once

#include <functional>

namespace korvath {

// The one place where the client program ends. Every "end the program" of
// the client goes through EndProgram(); the start routine leaves the default
// (leave the event loop) and tests install a recorder instead.
using ProgramEndHook = std::function<void()>;

// An empty hook puts the default back.
void SetProgramEndHook(ProgramEndHook hook);
void EndProgram();
// The same with the exit code `exitCode` (EndProgram's is 0): an end because
// the client cannot run says so to whoever started it.
void EndProgramWith(int exitCode);
// The exit code of the last end asked for; 0 before any.
int EndProgramCode();

}  // namespace korvath
