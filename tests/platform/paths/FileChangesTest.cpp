#include "platform/paths/FileChanges.h"

#include "platform/userdata/LinkRule.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

mode_t ModeOf(const QString& path) {
    struct stat info {};
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Folders are made level by level, each with the access its folder gives
// (here one everyone may write: its group's, and never everyone's write),
// through the user's own link as through a
// plain folder; another account's link on the way, a link to nothing and a
// file on the way make nothing, and the account's folder behind the link
// stays as it was.
TEST(FileChangesTest, FoldersAreMadeWhereNoLinkOfAnotherAccountLeads) {
    const mode_t mask = ::umask(022);
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    const QString shared = dir.filePath(QStringLiteral("War3"));
    enum class Made { Yes, No };
    const struct {
        const char* what;
        std::function<void()> plant;
        bool anotherAccount;
        Made made;
        int error;
    } cases[] = {
        {"a plain folder", [] {}, false, Made::Yes, 0},
        {"the user's own link", [&] { QFile::link(home, shared + QStringLiteral("/Maps")); }, false, Made::Yes, 0},
        {"another account's link", [&] { QFile::link(home, shared + QStringLiteral("/Maps")); }, true, Made::No, ELOOP},
        {"a link to nothing", [&] { QFile::link(home + QStringLiteral(".away"), shared + QStringLiteral("/Maps")); }, false,
         Made::No, ENOENT},
        {"a file on the way",
         [&] {
             QFile file(shared + QStringLiteral("/Maps"));
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
         },
         false, Made::No, ENOTDIR},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDir(home).removeRecursively();
        QFile::remove(shared + QStringLiteral("/Maps"));
        QDir(shared).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(home) && QDir().mkpath(shared));
        // Of the user's own group, wherever the temporary folders are.
        for (const QString& folder : {shared, home}) {
            ASSERT_EQ(::chown(QFile::encodeName(folder).constData(), static_cast<uid_t>(-1), ::getegid()), 0);
            ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
        }
        c.plant();
        std::optional<userdata::LinkAccountForTests> another;
        if (c.anotherAccount && ::geteuid() == 0) {
            ASSERT_EQ(::lchown(QFile::encodeName(shared + QStringLiteral("/Maps")).constData(), 65534, 65534), 0);
        } else if (c.anotherAccount) {
            another.emplace(::geteuid() + 1, false);
        }
        const QString download = shared + QStringLiteral("/Maps/Download/Frozen");
        errno = 0;
        const bool made = MakeFolders(download);
        if (c.made == Made::Yes) {
            EXPECT_TRUE(made) << std::strerror(errno);
            EXPECT_TRUE(QFileInfo(download).isDir());
            EXPECT_EQ(ModeOf(download), 0775u);
            EXPECT_EQ(ModeOf(shared + QStringLiteral("/Maps/Download")), 0775u);
        } else {
            EXPECT_FALSE(made);
            EXPECT_EQ(errno, c.error);
            EXPECT_TRUE(QDir(home).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
            EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral(".away")));
        }
    }
    ::umask(mask);
}

}  // namespace
}  // namespace platform
