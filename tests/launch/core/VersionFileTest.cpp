#include "launch/core/VersionFile.h"
#include "platform/text/Gbk.h"

#include <gtest/gtest.h>

namespace launcher::test {
namespace {

// The version a read finds; once another is recorded, only its bytes change: line ends, blanks before
// the "=", comments, other keys and sections, and text in GBK stay as they
// were. A file without the key gets it.
TEST(VersionFile, OnlyTheVersionsBytesChange) {
    const QByteArray comment = platform::ToGbk(QStringLiteral("; 版本文件\r\n"));
    const struct {
        const char* name;
        QByteArray old;
        const char* installed;
        QByteArray recorded;
    } cases[] = {
        {"lines ending in CR LF", "[ver]\r\nver=1.0.2.6\r\n", "1.0.2.6", "[ver]\r\nver=1.0.2.7\r\n"},
        {"lines ending in LF", "[ver]\nver=1.0.2.6\n", "1.0.2.6", "[ver]\nver=1.0.2.7\n"},
        {"no line end at the end", "[ver]\r\nver=1.0.2.6", "1.0.2.6", "[ver]\r\nver=1.0.2.7"},
        {"blanks, quotes, letter case and a GBK comment", comment + "[VER]\r\n Ver = \"1.0.2.6\" \r\nother=x\r\n",
         "1.0.2.6", comment + "[VER]\r\n Ver =1.0.2.7\r\nother=x\r\n"},
        {"the first section of the name", "[other]\r\nver=9\r\n[ver]\r\n;ver=1\r\nver=1.0.2.6\r\n[ver]\r\nver=0\r\n",
         "1.0.2.6", "[other]\r\nver=9\r\n[ver]\r\n;ver=1\r\nver=1.0.2.7\r\n[ver]\r\nver=0\r\n"},
        {"no key", "[ver]\r\nold=1\r\n", "", "[ver]\r\nold=1\r\nver=1.0.2.7\r\n"},
        {"an empty file", "", "", "[ver]\r\nver=1.0.2.7\r\n"},
    };
    for (const auto& c : cases) {
        const VersionFile file(c.old);
        EXPECT_EQ(file.Version(), QLatin1String(c.installed)) << c.name;
        EXPECT_EQ(file.With(QStringLiteral("1.0.2.7")), c.recorded) << c.name;
    }
}

}  // namespace
}  // namespace launcher::test
