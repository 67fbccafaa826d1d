// korvath-start-env-probe: a program that changes its environment while it
// runs as our programs and their libraries do, then starts the program its
// first argument names through ChildEnvironment. With "keep" as its second
// argument it keeps its start environment first, as our programs' mains
// do, and then writes over the block the kernel handed it, in place, as a
// library that renames its process may.
#include "platform/process/ProgramStart.h"

#include <cstdlib>
#include <cstring>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
    if (argc < 3) return 2;
    if (std::strcmp(argv[2], "keep") == 0) {
        platform::KeepStartEnvironment();
        for (char** entry = environ; entry && *entry; ++entry) {
            if (std::strncmp(*entry, "USER_VAR=", 9) == 0) std::memset(*entry + 9, 'X', std::strlen(*entry + 9));
        }
    }
    setenv("force_s3tc_enable", "true", 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    unsetenv("LANG");
    setenv("KORVATH_PROBE_SET", "now", 1);
    unsetenv("KORVATH_PROBE_GONE");
    std::string error;
    return platform::StartProgram(argv[1], {}, std::string(), platform::ChildEnvironment(), &error) > 0 ? 0 : 1;
}
