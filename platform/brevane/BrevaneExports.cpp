#include "platform/brevane/BrevaneExports.h"

#include "platform/brevane/LaunchArguments.h"

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

constexpr const char* kModuleVariable = "KORVATH_GAME_MODULE";

std::vector<std::string> ChildEnvironment(const char* module) {
    std::vector<std::string> entries;
    const std::string prefix = std::string(kModuleVariable) + "=";
    for (char** entry = environ; entry && *entry; ++entry) {
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0) entries.emplace_back(*entry);
    }
    entries.push_back(prefix + module);
    return entries;
}

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int32_t ShellProcessWithDll(const char* module, const char* program,
                                                                   const char* args) {
    if (!module || !program || !*program) return 0;
    std::vector<std::string> argv{program};
    for (std::string& argument : platform::brevane::SplitArguments(args ? args : "")) argv.push_back(argument);
    std::vector<std::string> envp = ChildEnvironment(module);
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);

    // The child starts with default signal handling and nothing blocked,
    // whatever the client's threads set up.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program, nullptr, &attributes, argvPointers.data(), envpPointers.data());
    posix_spawnattr_destroy(&attributes);
    if (failed != 0) return 0;
    // Nobody else waits for War3: reap it so that no zombie stays behind.
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return static_cast<int32_t>(pid);
}
}
