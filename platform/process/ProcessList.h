#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform {

// One running process as the client's War3 checks see it.
struct ProcessEntry {
    ProcessEntry() = default;
    ProcessEntry(int32_t id, QString programName, bool isZombie, bool isKernel = false, QString argv0 = {})
        : pid(id), name(std::move(programName)), zombie(isZombie), kernel(isKernel), program(std::move(argv0)) {}

    int32_t pid = 0;
    // The last part of argv[0] (after its last "/" or "\"), else the kernel's
    // short name of the process.
    QString name;
    bool zombie = false;
    // One of the kernel's own threads, which never runs a program.
    bool kernel = false;
    // argv[0] as the process was given it; "" when its command line is empty.
    QString program;
    // Its process group: the id of the process that leads it.
    int32_t group = 0;
    // Its short name and when it started (see ProcessStatus).
    QByteArray shortName;
    uint64_t startTime = 0;
};

// What one read of a process's status line tells.
struct ProcessStatus {
    // The kernel's short name of the process (its `comm`): the file name of
    // the program it started, or the name it gave itself, cut to its first
    // 15 bytes.
    QByteArray shortName;
    bool zombie = false;
    bool kernel = false;
    int32_t group = 0;
    // When it started, in the kernel's clock ticks after the boot: with its
    // id, it names the process, as a later one under the same id started later.
    uint64_t startTime = 0;
};

// One folder of the process folder: a process id and the folder's inode,
// which a new process under a reused id does not share.
struct ProcessFolderEntry {
    int32_t pid = 0;
    uint64_t inode = 0;
};

// The process folder every look-up reads: /proc unless a test points it at
// one of its own; "" restores /proc.
QString ProcessFolder();
void SetProcessFolder(const QString& folder);

// Which processes the look-ups see: every one (the default), or only those
// `admits` accepts; an empty function sees every one again.
void SetProcessScope(std::function<bool(const ProcessEntry&)> admits);

// The folders of the process folder, in the order it lists them. Only names;
// nothing of a process is read.
std::vector<ProcessFolderEntry> ListProcessFolders();

// The folders of the processes whose ids are above `after`, without a walk
// of the others: the kernel's process folder lists processes in rising ids
// and resumes a listing at the place an earlier one gave for an id. That
// place is learnt at a full listing (ListProcessFolders) and checked at
// each: false, with nothing listed, until one has shown it, when it did not
// hold, and always for a folder of a test's own.
bool ListProcessFoldersAfter(int32_t after, std::vector<ProcessFolderEntry>& folders);

// Reads process `pid`: false when it is not there (or went away meanwhile)
// or lies outside the scope.
bool ReadProcess(int32_t pid, ProcessEntry& entry);

// The program process `entry.pid` runs now, for a process whose status was
// read before: one read of its command line gives `program` and `name` as
// ReadProcess gives them, the rest of `entry` being kept as the caller gives
// it. False, with `entry` unchanged, when the process is gone, its command
// line is empty (a kernel thread, a zombie: its name is then its short name,
// which only ReadProcess reads anew) or it lies outside the scope.
bool ReadProgram(ProcessEntry& entry);

// The status of process `pid`, in one small read, for a look at many
// processes that wants the whole entry of only a few; false when it is not
// there. The scope applies where a process is read whole, not here.
bool ReadStatus(int32_t pid, ProcessStatus& status);

// Whether a process of short name `shortName` can run the program `name`
// (ReadProcess's name, any letter case). A program is known by the file it
// was started from, as a loader starting a program in place of itself names
// itself: its short name is the first 15 bytes of that file's name.
bool ShortNameCanBe(const QByteArray& shortName, const QString& name);
// The short name a process started from a file called `name` has, as
// ShortNameCanBe compares it: for a look at many short names against a few
// programs, each cut once.
QString ShortNameOf(const QString& name);

// True while process `pid` exists and is not a zombie: one read of its state.
bool ProcessLives(int32_t pid);

// The kernel's id of the running boot (`sys/kernel/random/boot_id` in the
// process folder), so that process ids and start times kept across a
// restart are not taken for those of another boot; "" when it cannot be read.
QByteArray BootId();

// The id the kernel handed out last to a process or thread (the last field
// of `loadavg` in the process folder): it moves whenever one starts, and
// falls back when the ids wrap. 0 when it cannot be read.
int32_t LastProcessId();

// The processes of the system in ascending ids, inside the scope; a test can
// install its own list.
std::vector<ProcessEntry> RunningProcesses();
void SetProcessLister(std::function<std::vector<ProcessEntry>()> lister);

}  // namespace platform
