#pragma once

#include "platform/process/ProcessList.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

namespace korvath {

// The program names and process groups of the running processes, kept from
// one look to the next so that a look costs what changed on the machine, not
// what runs on it. A process is known by its id and its folder in the
// process folder (a new process under an old id has another folder). One
// first read by its id, before a listing showed its folder, is the one the
// next listing shows under that id unless the kernel's ids have fallen back
// since: the kernel hands an id out again only once its ids have wrapped.
// The kernel hands out process ids in rising order: a plain look reads only
// the ids handed out since the last look; when more started than reading
// them one by one would cost, it lists only the processes above the last
// look's id where the process folder can list so, and the whole folder at
// the first look, when the ids wrapped, and where it cannot.
// A new process is read once, its status line (short name, group, start);
// its program name too where the short name can be that of a program asked
// for so far (platform::ShortNameCanBe). A full look lists the folder once
// (forgetting the processes that ended), reads the new processes, and reads
// the program name (whatever the short name) of every process that has not
// had it read since it started (its command line alone: its status was read
// when it was first seen), and of kRereadPerLook others in turn: a
// process that names itself otherwise, or starts another program in place
// of itself, however late, is known as the whole read of the processes
// (RunningProgramNames) knows it within one full look where at most
// kRereadPerLook processes run, and within ceil(processes / kRereadPerLook)
// full looks where more do.
// Whether a process still runs (exists, no zombie) is read when it is asked
// for.
class RunningPrograms {
public:
    // Ids handed out since the last look beyond which listing the folder
    // costs less than reading each id.
    static constexpr int32_t kReadLimit = 32;
    // Processes known from earlier looks whose program names a full look
    // reads again, in turn.
    static constexpr int kRereadPerLook = 16;

    void Look(bool full);

    // True when a process whose program name is exeName (any letter case)
    // was there at the last look and still runs.
    bool Contains(const QString& exeName);

    // Contains, with the names of the processes it finds read again: true
    // when one of them still runs that program. False says nothing of the
    // processes not read since the last look.
    bool StillRuns(const QString& exeName);

    // True when a process of process group `group` (the group a program we
    // started leads, which the processes it starts share) was there at the
    // last look and still runs in that group, whatever its names.
    // `leaderStart`, the start of the process that made the group (0 when
    // not known), tells the group apart from a later one under the same id:
    // the group has ended when a process under its id started at another
    // moment, and none of its processes started before its leader.
    bool GroupRuns(int32_t group, uint64_t leaderStart = 0);

private:
    struct Process {
        uint64_t inode = 0;    // of its folder, 0 until a listing shows it
        QByteArray shortName;  // the kernel's, as last read
        QString name;          // the program name, case-folded; "" where not read (yet)
        int32_t group = 0;
        uint64_t startTime = 0;
        bool kernel = false;   // one of the kernel's threads, whose name is never read again
        uint32_t look = 0;     // the listing that last saw it
        uint32_t named = 0;    // the listing at which its program name was last read whatever its short name; 0 never
        uint32_t wraps = 0;    // the count of the kernel's id wraps when it was read
    };
    // Reads a process first seen now (whatever had its pid before has
    // ended); `whole`: its program name whatever its short name.
    void Read(int32_t pid, Process& process, bool whole = false);
    // Reads the process's program name where its short name can be asked
    // for; false when the process is gone meanwhile.
    bool Identify(int32_t pid, Process& process);
    // Reads the program name (and group) of a process whatever its short name.
    bool ReadWhole(int32_t pid, Process& process);
    // Reads the program name of a process whose status was read at its
    // start: from its command line alone, and whole where that is empty.
    bool ReadProgram(int32_t pid, Process& process);
    bool Wanted(const QByteArray& shortName) const;
    // Notes exeName as asked for; the first time, reads the program names of
    // the processes that can run it.
    void Want(const QString& exeName);
    void Forget(int32_t pid);
    void Name(int32_t pid, Process& process, const QString& name);
    void Group(int32_t pid, Process& process, int32_t group);
    // The processes of `folders` seen at the last listing; those not known
    // under their folder are read (whole at a full look).
    void Take(const std::vector<platform::ProcessFolderEntry>& folders, bool whole = false);
    void List(bool full);
    // The full look's reads of program names: the processes never read
    // whole, then kRereadPerLook others from the one after the last read.
    void ReadNames(std::vector<platform::ProcessFolderEntry>& folders);

    // Sets, not chains: a process leaves its name's and group's entries in
    // one step however many share them (a build's hundred compilers).
    QHash<int32_t, Process> processes_;        // by pid
    QHash<QString, QSet<int32_t>> byName_;     // case-folded program name -> pids
    QHash<int32_t, QSet<int32_t>> byGroup_;    // process group -> pids
    QSet<QString> wanted_;                 // the case-folded program names asked for so far
    QList<QString> wantedShort_;           // the short names (ShortNameOf) of those
    int32_t lastId_ = 0;                   // the kernel's last id at the last look; 0 before the first
    uint32_t wraps_ = 0;                   // the looks that found the kernel's last id fallen back
    uint32_t listings_ = 0;
    int32_t readInTurn_ = 0;  // the last process whose name a full look read again in turn
};

}  // namespace korvath
