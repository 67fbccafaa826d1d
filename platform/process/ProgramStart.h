#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

// Starting another program (War3, the web browser, the updater, the client),
// without Qt, so that the launch library uses it too.
namespace platform {

// Starts the program file `program` (a path; one without "/" lies in the
// current folder, and PATH is never searched) with argv[0] `program` and then `arguments`, in `folder` ("" keeps the
// current folder) with `environment` ("NAME=value" entries). No shell ever
// sees a word of it. The program starts detached from ours: in a session of
// its own (so its process group is its id, and the processes it starts
// share it), with default signal handling and nothing blocked, and with
// descriptors 0 to 2 alone open, whatever ours are and whoever opened them.
// It is reaped when it ends: nobody need wait for it. Its process id; 0, with
// `error` saying why, when it did not start.
pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                   const std::vector<std::string>& environment, std::string* error = nullptr);

// Reads and keeps the environment the user started this program with (the
// process folder's `self/environ`: what the kernel handed the program, which
// no later change of the environment writes over). The programs call it
// first in main; otherwise the first ChildEnvironment reads it.
void KeepStartEnvironment();

// The environment a program we start receives: the one the user started us
// with, whatever our code and our libraries (the display connection's, the
// web engine's) set in ours since, and our own variables (those named
// KORVATH_…, the deployment values our programs hand each other, which no
// library sets) as they are now. Where the start's cannot be read there is
// no telling ours from the user's: all of ours goes on.
std::vector<std::string> ChildEnvironment();

}  // namespace platform
