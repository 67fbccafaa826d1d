#include "platform/userdata/AwayMountPoint.h"
#include "platform/userdata/UserDataPath.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

using platform::userdata::AwayMountPoint;
using platform::userdata::MakeFolders;
using platform::userdata::SetMountFiles;

namespace fs = std::filesystem;

// A folder of the test's own, with the mount table and fstab the code reads
// in place of the system's.
class MountFiles : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/away-mount-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // The mount table names folders as the kernel finds them.
        top_ = fs::canonical(pattern).string();
        table_ = top_ + "/mountinfo";
        fstab_ = top_ + "/fstab";
        SetMountFiles(table_, fstab_);
    }
    void TearDown() override {
        SetMountFiles({}, {});
        // A mount a failed test left on its way.
        umount2((top_ + "/disk").c_str(), MNT_DETACH);
        fs::remove_all(top_);
    }

    static void Write(const std::string& path, const std::string& text) { std::ofstream(path) << text; }
    // A line of the mount table: `point` (blanks written as "\040") and the
    // file system's type.
    static std::string Mounted(const std::string& point, const std::string& type) {
        std::string written;
        for (const char c : point) written += c == ' ' ? std::string("\\040") : std::string(1, c);
        return "36 25 8:17 / " + written + " rw,relatime shared:1 - " + type + " /dev/sdb1 rw\n";
    }
    static bool Empty(const std::string& folder) { return fs::is_empty(folder); }

    std::string top_;
    std::string table_;
    std::string fstab_;
};

// Where a missing (or empty) folder would be made on a disk that is not
// mounted, by what the mount table and fstab say, links followed.
TEST_F(MountFiles, AFolderThatBelongsOnADiskThatIsNotMountedIsAway) {
    const std::string disk = top_ + "/disk";
    const std::string blanks = top_ + "/my disk";
    fs::create_directories(disk);
    fs::create_directories(blanks);
    fs::create_directories(top_ + "/full");
    Write(top_ + "/full/userconfig.xml", "x");
    fs::create_symlink(disk + "/korvath", top_ + "/link");
    fs::create_symlink("disk/korvath", top_ + "/relative");
    const std::string root = Mounted("/", "ext4");
    const std::string listed = "/dev/sdb1 " + disk + " ext4 defaults,nofail 0 2\n";
    const struct {
        const char* what;
        std::string table;
        std::string fstab;
        std::string folder;
        std::string away;
    } cases[] = {
        {"missing in a listed mount point with nothing mounted", root, listed, disk + "/korvath", disk},
        {"several folders missing below it", root, listed, disk + "/a/b/korvath", disk},
        {"the folder is the empty mount point itself", root, listed, disk, disk},
        {"reached through a link that leads there", root, listed, top_ + "/link", disk},
        {"reached through a relative link", root, listed, top_ + "/relative", disk},
        {"a mount point written with blanks", root, "LABEL=data\t/srv/data\text4\tdefaults 0 2\n/dev/sdc1 " + top_ + "/my\\040disk ext4 noauto 0 0\n",
         blanks + "/korvath", blanks},
        {"its disk mounted", root + Mounted(disk, "ext4"), listed, disk + "/korvath", ""},
        {"an automount point that mounted nothing", root + Mounted(disk, "autofs"), "", disk + "/korvath", disk},
        {"an automount point with its disk on it", root + Mounted(disk, "autofs") + Mounted(disk, "ext4"), "",
         disk + "/korvath", ""},
        {"the disk of an automount's key mounted below it", root + Mounted(disk, "autofs") + Mounted(disk + "/a", "nfs"),
         "", disk + "/a/korvath", ""},
        {"a disk mounted below the listed point holds it", root + Mounted(disk + "/a", "ext4"), listed,
         disk + "/a/korvath", ""},
        {"a folder that holds files, on whatever disk", root, "/dev/sdd1 " + top_ + "/full ext4 defaults 0 2\n",
         top_ + "/full", ""},
        {"a listed point off the folder's way", root, "/dev/sdb1 " + top_ + "/other ext4 defaults 0 2\n",
         disk + "/korvath", ""},
        {"comments and swap areas", root, "# /dev/sdb1 " + disk + " ext4 defaults 0 2\nUUID=1 none swap sw 0 0\n",
         disk + "/korvath", ""},
        {"no mount files", "", "", disk + "/korvath", ""},
    };
    for (const auto& c : cases) {
        Write(table_, c.table);
        Write(fstab_, c.fstab);
        EXPECT_EQ(AwayMountPoint(c.folder), c.away) << c.what;
        // The folder is made exactly where it is not away, and nothing in the
        // mount point where it is.
        errno = 0;
        EXPECT_EQ(MakeFolders(c.folder), c.away.empty()) << c.what;
        if (!c.away.empty()) {
            EXPECT_EQ(errno, ENOMEDIUM) << c.what;
            EXPECT_TRUE(Empty(c.away)) << c.what;
        }
        fs::remove_all(disk);
        fs::create_directories(disk);
    }
}

// A real disk (a folder bound on the mount point) that goes away and comes
// back: while it is away, its mount point takes no folder, so that what the
// disk holds is found again as it was once it is back.
TEST_F(MountFiles, ARealMountPointTakesNothingWhileItsDiskIsAway) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting needs root; running as uid " << geteuid();
    const std::string disk = top_ + "/disk";
    const std::string store = top_ + "/store";  // what the disk holds
    fs::create_directories(disk);
    fs::create_directories(store);
    if (mount(store.c_str(), disk.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "the system refuses a bind mount here: " << std::strerror(errno);
    }
    SetMountFiles({}, fstab_);
    Write(fstab_, store + " " + disk + " none bind,noauto 0 0\n");
    const std::string folder = disk + "/korvath";
    EXPECT_EQ(AwayMountPoint(folder), "");
    ASSERT_TRUE(MakeFolders(folder));
    Write(folder + "/userconfig.xml", "the account's own");
    ASSERT_EQ(umount(disk.c_str()), 0) << std::strerror(errno);

    EXPECT_EQ(AwayMountPoint(folder), disk);
    errno = 0;
    EXPECT_FALSE(MakeFolders(folder));
    EXPECT_EQ(errno, ENOMEDIUM);
    EXPECT_TRUE(Empty(disk));

    ASSERT_EQ(mount(store.c_str(), disk.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    EXPECT_EQ(AwayMountPoint(folder), "");
    EXPECT_TRUE(MakeFolders(folder));
    std::string kept;
    std::getline(std::ifstream(folder + "/userconfig.xml"), kept);
    EXPECT_EQ(kept, "the account's own");
    EXPECT_EQ(umount(disk.c_str()), 0) << std::strerror(errno);
}

}  // namespace
