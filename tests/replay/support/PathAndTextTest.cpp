#include "replay/support/GbkText.h"
#include "replay/support/HostFolder.h"
#include "replay/support/TextUtils.h"
#include "tests/replay/common/ReplayTestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace quillbay::test {
namespace {

namespace fs = std::filesystem;

TEST(TextUtilsTest, TrimSplitNormalise)
{
    EXPECT_EQ(Trim(" \t a b\r\n\r ", true, true), "a b\r\n");
    EXPECT_EQ(Trim("  x  ", true, false), "x  ");
    EXPECT_EQ(Trim("  x  ", false, true), "  x");
    EXPECT_EQ(Trim(" \t\r", true, true), "");
    EXPECT_EQ(Split("//a//b/", "/"), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Split("a\\b/c", "/\\"), (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_TRUE(Split("", "/").empty());
    EXPECT_EQ(NormalisePath("x\\y"), "x/y/");
    EXPECT_EQ(NormalisePath("x/"), "x/");
    EXPECT_EQ(NormalisePath(""), "/");
}

TEST(GbkTextTest, ConvertsAndRejectsBrokenBytes)
{
    EXPECT_EQ(Utf8ToGbk("精彩赛事直播"), "\xBE\xAB\xB2\xCA\xC8\xFC\xCA\xC2\xD6\xB1\xB2\xA5");
    EXPECT_EQ(GbkToUtf8("\xBE\xAB\xB2\xCA"), "精彩");
    EXPECT_EQ(DecodeGbk("a\x81\x5C"), std::u32string(U"a\u4E57"));
    EXPECT_FALSE(DecodeGbk("a\x81").has_value());
}

class MakeAllFoldersTest : public LibraryFixture {};

TEST_F(MakeAllFoldersTest, MakesEachStepUnderTheHostFolderWithoutMovingTheCurrentFolder)
{
    const fs::path before = fs::current_path();
    EXPECT_TRUE(MakeAllFolders("vDump"));
    EXPECT_TRUE(fs::is_directory(folder + "vDump"));
    EXPECT_TRUE(MakeAllFolders("vDump"));
    EXPECT_TRUE(MakeAllFolders("a\\b/c"));
    EXPECT_TRUE(fs::is_directory(folder + "a/b/c"));
    EXPECT_TRUE(MakeAllFolders("/lead"));
    EXPECT_TRUE(fs::is_directory(folder + "lead"));
    EXPECT_EQ(fs::current_path(), before);
}

TEST_F(MakeAllFoldersTest, FailsWhenAStepCannotBeMade)
{
    {
        FILE* file = std::fopen((folder + "plain").c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fclose(file);
    }
    EXPECT_FALSE(MakeAllFolders("plain/inner"));
    EXPECT_FALSE(fs::exists(folder + "plain/inner"));
}

}  // namespace
}  // namespace quillbay::test
