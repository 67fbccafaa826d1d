#pragma once

#include "platform/process/ProcessList.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <cstdint>
#include <vector>

namespace korvath {

// The program names of the running processes, kept from one look to the
// next so that a look reads only what changed. The kernel hands out process
// ids in rising order: a plain look reads only the ids handed out since the
// last look; when more started than reading them one by one would cost, it
// lists only the processes above the last look's id where the process
// folder can list so, and the whole folder at the first look, when the ids
// wrapped, and where it cannot.
// A full look lists the folder as well (forgetting the processes that
// ended) and reads again the processes first seen within the last few full
// looks: a process that starts another program in place of itself (a
// launcher, a loader renaming itself) does so early in its life. Whether a
// process still runs (exists, no zombie) is read when its name is asked for.
// Of a process only the kernel's short name is read, and its program name
// only where the short name can be that of a program asked for so far
// (platform::ShortNameCanBe); a name asked for the first time is looked for
// among the short names already read.
class RunningPrograms {
public:
    // Ids handed out since the last look beyond which listing the folder
    // costs less than reading each id.
    static constexpr int32_t kReadLimit = 32;
    // Full looks at which a new process's name is read again.
    static constexpr uint32_t kYoungLooks = 5;

    void Look(bool full);

    // True when a process whose program name is exeName (any letter case)
    // was there at the last look and still runs.
    bool Contains(const QString& exeName);

    // Contains, with the names of the processes it finds read again: true
    // when one of them still runs that program. False says nothing of the
    // processes not read since the last look.
    bool StillRuns(const QString& exeName);

private:
    struct Process {
        uint64_t inode = 0;   // of its folder, 0 until a listing shows it
        QByteArray shortName;  // the kernel's, as last read
        QString name;         // the program name; "" where the short name can be none asked for
        uint32_t born = 0;    // the full look before which it was first seen
        bool settled = false;  // its name is not read again (a kernel thread, or old)
        uint32_t look = 0;    // the listing that last saw it
    };
    void Read(int32_t pid, Process& process);
    // Takes `shortName` as the process's and reads its program name where
    // that can be asked for; false when the process is gone meanwhile.
    bool Identify(int32_t pid, Process& process, const QByteArray& shortName);
    bool Wanted(const QByteArray& shortName) const;
    // Notes exeName as asked for; the first time, reads the program names of
    // the processes that can run it.
    void Want(const QString& exeName);
    void Forget(int32_t pid);
    void Name(int32_t pid, Process& process, const QString& name);
    // The processes of `folders` seen at the last listing; those not known
    // under their folder are read.
    void Take(const std::vector<platform::ProcessFolderEntry>& folders);
    void List(bool full);

    QHash<int32_t, Process> processes_;    // by pid
    QMultiHash<QString, int32_t> byName_;  // case-folded program name -> pid
    QSet<int32_t> young_;                  // the pids whose names are read again at full looks
    QSet<QString> wanted_;                 // the case-folded program names asked for so far
    int32_t lastId_ = 0;                   // the kernel's last id at the last look; 0 before the first
    uint32_t fullLooks_ = 0;
    uint32_t listings_ = 0;
};

}  // namespace korvath
