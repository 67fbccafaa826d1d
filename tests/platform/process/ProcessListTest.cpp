#include "platform/process/ProcessList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <unistd.h>

namespace platform {
namespace {

void Write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

TEST(ProcessListTest, NamesComeFromArgvZerosLastPartElseTheShortNameAndZombiesAreMarked) {
    QTemporaryDir proc;
    const struct {
        int32_t pid;
        QByteArray stat;
        QByteArray cmdline;
        QString name;
        bool zombie;
    } cases[] = {
        {10, "10 (War3.exe) S 1 2", QByteArray("/games/w/War3.exe\0-window\0", 26), QStringLiteral("War3.exe"), false},
        {11, "11 (wine) S 1 2", QByteArray("C:\\Games\\war3.exe\0", 18), QStringLiteral("war3.exe"), false},
        {12, "12 (War3.exe) Z 1 2", QByteArray(), QStringLiteral("War3.exe"), true},
        {13, "13 (a) b) R 1 2", QByteArray(), QStringLiteral("a) b"), false},
    };
    for (const auto& c : cases) {
        Write(proc.filePath(QStringLiteral("%1/stat").arg(c.pid)), c.stat);
        Write(proc.filePath(QStringLiteral("%1/cmdline").arg(c.pid)), c.cmdline);
        ProcessEntry entry;
        ASSERT_TRUE(ReadProcessEntry(proc.path(), c.pid, entry)) << c.pid;
        EXPECT_EQ(entry.pid, c.pid);
        EXPECT_EQ(entry.name, c.name) << c.pid;
        EXPECT_EQ(entry.zombie, c.zombie) << c.pid;
    }
    ProcessEntry gone;
    EXPECT_FALSE(ReadProcessEntry(proc.path(), 99, gone));
}

TEST(ProcessListTest, TheRealListHoldsThisProcessInAscendingOrder) {
    const std::vector<ProcessEntry> entries = RunningProcesses();
    ASSERT_FALSE(entries.empty());
    bool self = false;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0) {
            EXPECT_LT(entries[i - 1].pid, entries[i].pid);
        }
        if (entries[i].pid == getpid()) {
            self = true;
            EXPECT_EQ(entries[i].name, QStringLiteral("platform_process_tests"));
        }
    }
    EXPECT_TRUE(self);
}

}  // namespace
}  // namespace platform
