#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

// One running process as the client's War3 checks see it.
struct ProcessEntry {
    int32_t pid = 0;
    // The last part of argv[0] (after its last "/" or "\"), else the kernel's
    // short name of the process.
    QString name;
    bool zombie = false;
};

// The processes of the system in /proc order (ascending ids); a test can
// install its own list.
std::vector<ProcessEntry> RunningProcesses();
void SetProcessLister(std::function<std::vector<ProcessEntry>()> lister);

// Reads one /proc entry; false when the process went away meanwhile.
bool ReadProcessEntry(const QString& procFolder, int32_t pid, ProcessEntry& entry);

}  // namespace platform
