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

}  // namespace korvath
