#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

namespace korvath {

// The program names of the running processes, kept from one look to the
// next: a look lists the process folder and reads the names of the
// processes that appeared since the last look only, and of every process
// when it is a full look (a process may have started another program in
// place since). Whether a process still runs (exists, no zombie) is read
// when its name is asked for.
class RunningPrograms {
public:
    void Look(bool full);

    // True when a process whose program name is exeName (any letter case)
    // was there at the last look and still runs.
    bool Contains(const QString& exeName) const;

private:
    struct Process {
        uint64_t inode = 0;  // of its folder: a new process under a reused pid has a new one
        QString name;
    };
    QHash<QString, Process> processes_;   // by pid
    QMultiHash<QString, QString> byName_;  // case-folded program name -> pid
};

}  // namespace korvath
