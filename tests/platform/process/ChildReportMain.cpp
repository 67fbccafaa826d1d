// korvath-child-report: a program for tests to start through the code under
// test. It writes how it found itself (its open descriptors, process group,
// session, folder, arguments and environment) into the file its environment's
// KORVATH_CHILD_REPORT names, whole: a temporary first, then a rename.
#include <dirent.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <string>

extern char** environ;

int main(int argc, char** argv) {
    const char* to = std::getenv("KORVATH_CHILD_REPORT");
    if (!to) return 2;
    std::string report;
    if (DIR* dir = opendir("/proc/self/fd")) {
        const int own = dirfd(dir);
        while (const dirent* entry = readdir(dir)) {
            if (entry->d_name[0] == '.') continue;
            const int fd = std::atoi(entry->d_name);
            if (fd != own) report += "fd " + std::to_string(fd) + "\n";
        }
        closedir(dir);
    }
    report += "pid " + std::to_string(getpid()) + "\n";
    report += "group " + std::to_string(getpgrp()) + "\n";
    report += "session " + std::to_string(getsid(0)) + "\n";
    char folder[PATH_MAX] = {};
    if (getcwd(folder, sizeof folder)) report += std::string("folder ") + folder + "\n";
    for (int i = 1; i < argc; ++i) report += std::string("arg ") + argv[i] + "\n";
    for (char** entry = environ; entry && *entry; ++entry) report += std::string("env ") + *entry + "\n";
    const std::string part = std::string(to) + ".part";
    std::FILE* file = std::fopen(part.c_str(), "we");
    if (!file) return 3;
    const bool written = std::fwrite(report.data(), 1, report.size(), file) == report.size();
    if (std::fclose(file) != 0 || !written) return 3;
    return std::rename(part.c_str(), to) == 0 ? 0 : 3;
}
