#pragma once

// What a program that the code under test started found: the report of
// korvath-child-report (ChildReportMain.cpp), whose path is the macro
// KORVATH_CHILD_REPORT_PROGRAM of the tests that link this.

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

namespace test {

struct ChildReport {
    std::vector<int> fds;  // sorted
    int pid = 0;
    int group = 0;
    int session = 0;
    std::string folder;
    std::vector<std::string> args;
    std::vector<std::string> env;  // sorted
};

// Waits up to 20 s for the report at `path` (written whole, by a rename into
// its folder) and reads it; none when it did not come.
inline std::optional<ChildReport> AwaitChildReport(const std::string& path) {
    const std::string folder = path.substr(0, path.rfind('/'));
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    inotify_add_watch(watch, folder.c_str(), IN_MOVED_TO);
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (access(path.c_str(), F_OK) != 0) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now()).count();
        if (left <= 0) break;
        pollfd event{watch, POLLIN, 0};
        if (poll(&event, 1, static_cast<int>(left)) > 0) {
            char drained[4096];
            while (read(watch, drained, sizeof drained) > 0) {
            }
        }
    }
    close(watch);
    std::ifstream in(path);
    if (!in) return std::nullopt;
    ChildReport report;
    for (std::string line; std::getline(in, line);) {
        const std::string key = line.substr(0, line.find(' '));
        const std::string value = line.substr(std::min(line.size(), key.size() + 1));
        if (key == "fd") report.fds.push_back(std::stoi(value));
        else if (key == "pid") report.pid = std::stoi(value);
        else if (key == "group") report.group = std::stoi(value);
        else if (key == "session") report.session = std::stoi(value);
        else if (key == "folder") report.folder = value;
        else if (key == "arg") report.args.push_back(value);
        else if (key == "env") report.env.push_back(value);
    }
    std::sort(report.fds.begin(), report.fds.end());
    std::sort(report.env.begin(), report.env.end());
    return report;
}

// What a program this process starts should find: the environment this
// process was started with (the kernel's copy) and its own KORVATH_…
// variables as they are now, sorted, with `added` entries ("NAME=value") in
// place of those of the same names.
inline std::vector<std::string> EnvironmentWith(const std::vector<std::string>& added = {}) {
    const auto name = [](const std::string& entry) { return entry.substr(0, entry.find('=')); };
    const auto own = [](const std::string& entry) { return entry.rfind("KORVATH_", 0) == 0; };
    std::vector<std::string> given;
    std::ifstream start("/proc/self/environ", std::ios::binary);
    for (std::string entry; std::getline(start, entry, '\0');) {
        if (!entry.empty() && !own(entry)) given.push_back(entry);
    }
    for (char** entry = environ; entry && *entry; ++entry) {
        if (own(*entry)) given.emplace_back(*entry);
    }
    std::vector<std::string> entries;
    for (const std::string& text : given) {
        if (std::none_of(added.begin(), added.end(), [&](const std::string& a) { return name(a) == name(text); }))
            entries.push_back(text);
    }
    entries.insert(entries.end(), added.begin(), added.end());
    std::sort(entries.begin(), entries.end());
    return entries;
}

// Whether every descriptor is one of the standard three.
inline bool OnlyStandardDescriptors(const std::vector<int>& fds) {
    return std::all_of(fds.begin(), fds.end(), [](int fd) { return fd >= 0 && fd <= 2; });
}

}  // namespace test
