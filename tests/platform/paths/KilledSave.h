#pragma once

#include "platform/paths/WholeFile.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace platform::test {

// What a save of `target` leaves when the program dies between writing and
// renaming: a child process begins the save and ends there. Returns the one
// file that appeared beside the target ("" if not exactly one).
inline QString LeaveKilledSave(const QString& target) {
    const QDir folder = QFileInfo(WholeFile::WrittenFile(target)).dir();
    const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
    const pid_t child = fork();
    if (child == 0) {
        WholeFile file(target);
        _exit(file.Open() && file.Write("half a file") ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << target.toStdString();
    QStringList appeared = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : before) appeared.removeAll(name);
    EXPECT_EQ(appeared.size(), 1) << appeared.join(QLatin1Char(' ')).toStdString();
    return appeared.size() == 1 ? appeared.front() : QString();
}

}  // namespace platform::test
