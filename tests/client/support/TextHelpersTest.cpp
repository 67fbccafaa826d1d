#include "client/support/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(TextHelpers, StringLenBCountsCodePageBytes) {
    struct Case {
        const char* utf8;
        int bytes;
    } cases[] = {{"ab", 2}, {"对战", 4}, {"", 0}, {"a对b", 4}, {"a\u0E01b", 3}};
    for (const Case& c : cases) EXPECT_EQ(korvath::StringLenB(QString::fromUtf8(c.utf8)), c.bytes) << c.utf8;
}

}  // namespace
