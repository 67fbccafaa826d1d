#include "platform/process/ProgramStart.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string_view>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace platform {
namespace {

std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    pointers.reserve(texts.size() + 1);
    for (std::string& text : texts) pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

bool IsOwnVariable(std::string_view entry) { return entry.starts_with("KORVATH_"); }

// The environment the kernel handed this process at its start: setting or
// removing a variable later never writes over it.
bool InitialEnvironment(std::vector<std::string>& entries) {
    const int fd = open("/proc/self/environ", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    std::string bytes;
    char buffer[4096];
    for (;;) {
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            close(fd);
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(got));
    }
    close(fd);
    for (size_t at = 0; at < bytes.size();) {
        const size_t end = std::min(bytes.find('\0', at), bytes.size());
        if (end > at) entries.push_back(bytes.substr(at, end - at));
        at = end + 1;
    }
    return true;
}

// Read once: the kernel's block could be written over later by a library
// that renames the process in its place.
const std::optional<std::vector<std::string>>& StartEnvironment() {
    static const std::optional<std::vector<std::string>> start = [] {
        std::vector<std::string> entries;
        return InitialEnvironment(entries) ? std::optional(entries) : std::nullopt;
    }();
    return start;
}

}  // namespace

void KeepStartEnvironment() { StartEnvironment(); }

std::vector<std::string> ChildEnvironment() {
    const std::optional<std::vector<std::string>>& start = StartEnvironment();
    std::vector<std::string> entries;
    if (start) {
        for (const std::string& entry : *start) {
            if (!IsOwnVariable(entry)) entries.push_back(entry);
        }
    }
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!start || IsOwnVariable(*entry)) entries.emplace_back(*entry);
    }
    return entries;
}

pid_t StartProgram(const std::string& program, const std::vector<std::string>& arguments, const std::string& folder,
                   const std::vector<std::string>& environment, std::string* error) {
    if (program.empty()) {
        if (error) *error = "no program named";
        return 0;
    }
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<std::string> envp = environment;
    std::vector<char*> argvPointers = Pointers(argv);
    std::vector<char*> envpPointers = Pointers(envp);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (!folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    // In the child, before the program runs: descriptors that others in this
    // process opened without close-on-exec (the web engine's, a library's)
    // go too.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, program.c_str(), &actions, &attributes, argvPointers.data(), envpPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        if (error) *error = std::strerror(failed);
        return 0;
    }
    std::thread([pid] {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }).detach();
    return pid;
}

}  // namespace platform
