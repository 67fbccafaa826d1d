#include "platform/userdata/FileChanges.h"

#include "platform/userdata/LinkRule.h"

#include "tests/platform/userdata/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <unistd.h>

namespace platform::userdata {
namespace {

namespace fs = std::filesystem;

using test::TempFolder;

void Write(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : "<none>";
}

// What a folder holds: its names and each file's bytes, in order.
std::string Contents(const std::string& folder) {
    std::map<std::string, std::string> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        found[entry.path().filename().string()] = entry.is_regular_file() ? Read(entry.path().string()) : "<other>";
    }
    std::string listed;
    for (const auto& [name, bytes] : found) listed += name + "=" + bytes + ";";
    return listed;
}

// Makes the link at `name` another account's: given away by root, or seen
// as another's through the seam where the test cannot give it away.
void AnotherAccountsLink(const std::string& name, std::optional<LinkAccountForTests>& seam) {
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(name.c_str(), 65534, 65534), 0);
    } else {
        seam.emplace(geteuid() + 1, false);
    }
}

// Each change happens in a folder reached through this account's link as in
// a plain one; through another account's link it is refused and the folder
// it leads to (the first account's) keeps what it held.
TEST(UserDataFileChanges, NamesChangeOnlyInAFolderReachedThroughNoLinkOfAnotherAccount) {
    struct Change {
        const char* what;
        std::function<bool(const std::string& folder)> run;
    };
    const Change changes[] = {
        {"a new file",
         [](const std::string& folder) {
             const int fd = MakeNewFile(folder + "/new.bin", 0600);
             if (fd >= 0) close(fd);
             return fd >= 0;
         }},
        {"a removal", [](const std::string& folder) { return RemoveFile(folder + "/notes.txt"); }},
        {"a rename", [](const std::string& folder) { return RenameFile(folder + "/notes.txt", folder + "/renamed.txt"); }},
        {"a folder", [](const std::string& folder) { return MakeFolder(folder + "/made", 0700); }},
    };
    enum class Way { Plain, OwnLink, AnotherAccountsLink };
    for (const Way way : {Way::Plain, Way::OwnLink, Way::AnotherAccountsLink}) {
        for (const Change& change : changes) {
            SCOPED_TRACE(std::string(change.what) + (way == Way::Plain     ? " in a plain folder"
                                                     : way == Way::OwnLink ? " through this account's link"
                                                                           : " through another account's link"));
            TempFolder dir;
            const std::string home = dir / "home";
            ASSERT_TRUE(fs::create_directory(home));
            Write(home + "/notes.txt", "the first account's notes");
            const std::string before = Contents(home);
            std::string folder = home;
            std::optional<LinkAccountForTests> seam;
            if (way != Way::Plain) {
                folder = dir / "patch";
                fs::create_symlink(home, folder);
                if (way == Way::AnotherAccountsLink) AnotherAccountsLink(folder, seam);
            }
            errno = 0;
            const bool done = change.run(folder);
            if (way == Way::AnotherAccountsLink) {
                EXPECT_FALSE(done);
                EXPECT_EQ(errno, ELOOP);
                EXPECT_EQ(Contents(home), before);
            } else {
                EXPECT_TRUE(done) << std::strerror(errno);
                EXPECT_NE(Contents(home), before);
            }
        }
    }
}

// A link at the name itself is what is removed or replaced, never the file it
// leads to; a new file is never made through one, whether it leads to a file
// or to nothing.
TEST(UserDataFileChanges, ALinkAtTheNameIsNeverFollowed) {
    TempFolder dir;
    const std::string target = dir / "bashrc";
    const std::string away = dir / "bash_aliases";
    const std::string name = dir / "p_1_0_2_7.exe";
    Write(target, "the first account's settings");

    for (const std::string& end : {target, away}) {
        SCOPED_TRACE(end == target ? "a link to a file" : "a link to nothing");
        fs::create_symlink(end, name);
        errno = 0;
        EXPECT_EQ(MakeNewFile(name, 0666), -1);
        EXPECT_EQ(errno, EEXIST);
        EXPECT_EQ(Read(target), "the first account's settings");
        EXPECT_FALSE(fs::exists(away));

        ASSERT_TRUE(RemoveFile(name));
        EXPECT_FALSE(fs::is_symlink(name));
        EXPECT_EQ(Read(target), "the first account's settings");
    }

    fs::create_symlink(target, name);
    Write(dir / "new", "package");
    ASSERT_TRUE(RenameFile(dir / "new", name));
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(Read(name), "package");
    EXPECT_EQ(Read(target), "the first account's settings");
}

}  // namespace
}  // namespace platform::userdata
