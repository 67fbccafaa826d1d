#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>

namespace korvath {

// The program names of the running processes, kept from one look to the
// next. A plain look lists the process folder only when the kernel's last
// process id moved since the last listing (no process can have started
// otherwise) and reads the names of the processes that appeared since; a
// full look lists and reads every process but the kernel's own threads (one
// may have started another program in place since). Whether a process still
// runs (exists, no zombie) is read when its name is asked for.
class RunningPrograms {
public:
    void Look(bool full);

    // True when a process whose program name is exeName (any letter case)
    // was there at the last look and still runs.
    bool Contains(const QString& exeName) const;

    // Contains, with the names of the processes it finds read again: true
    // when one of them still runs that program. False says nothing of the
    // processes not read since the last look.
    bool StillRuns(const QString& exeName);

private:
    struct Process {
        uint64_t inode = 0;  // of its folder: a new process under a reused pid has a new one
        QString name;
        uint32_t look = 0;   // the listing that last saw it
        bool kernel = false;  // a kernel thread: its name is read once
    };
    void Name(int32_t pid, Process& process, const QString& name);

    QHash<int32_t, Process> processes_;    // by pid
    QMultiHash<QString, int32_t> byName_;  // case-folded program name -> pid
    QByteArray stamp_;                     // the kernel's last process id at the last listing
    uint32_t looks_ = 0;
};

}  // namespace korvath
