#include "platform/userdata/UserDataPath.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

using platform::userdata::MakeFolders;
using platform::userdata::UserDataPath;

// Sets (or, with nullopt, removes) an environment variable for one scope.
class Variable {
public:
    Variable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~Variable() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(UserDataPath, TheVariableElseAnAbsoluteConfigHomeElseHome) {
    const struct {
        std::optional<std::string> userData, configHome;
        std::string folder;
    } cases[] = {
        {"/srv/accounts/alice", "/home/alice/.cfg", "/srv/accounts/alice"},
        {std::nullopt, "/home/alice/.cfg", "/home/alice/.cfg/korvath"},
        {"", "/home/alice/.cfg", "/home/alice/.cfg/korvath"},
        {std::nullopt, "relative/.cfg", "/home/alice/.config/korvath"},
        {std::nullopt, std::nullopt, "/home/alice/.config/korvath"},
    };
    const Variable home("HOME", "/home/alice");
    for (const auto& c : cases) {
        const Variable userData("KORVATH_USER_DATA", c.userData);
        const Variable configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(UserDataPath(), c.folder) << c.userData.value_or("(unset)") << " " << c.configHome.value_or("(unset)");
    }
}

TEST(UserDataPath, FoldersAreMadePrivateAndAFileInTheWayIsNoFolder) {
    char pattern[] = "/tmp/userdata-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string top = pattern;
    const std::string folder = top + "/a/b/korvath";
    ASSERT_TRUE(MakeFolders(folder));
    ASSERT_TRUE(MakeFolders(folder)) << "a folder that exists is made already";
    for (const std::string& made : {top + "/a", top + "/a/b", folder}) {
        struct stat info {};
        ASSERT_EQ(stat(made.c_str(), &info), 0) << made;
        EXPECT_EQ(info.st_mode & 07777, 0700u) << made;
    }
    std::ofstream(top + "/file").put('x');
    errno = 0;
    EXPECT_FALSE(MakeFolders(top + "/file"));
    EXPECT_EQ(errno, ENOTDIR);
    std::filesystem::remove_all(top);
}

}  // namespace
