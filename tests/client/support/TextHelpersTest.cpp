#include "client/support/TextHelpers.h"

#include <gtest/gtest.h>

namespace {

TEST(TextHelpers, StringLenBCountsCodePageBytes) {
    EXPECT_EQ(korvath::StringLenB(QStringLiteral("ab")), 2);
    EXPECT_EQ(korvath::StringLenB(QString::fromUtf8("对战")), 4);
    EXPECT_EQ(korvath::StringLenB(QString()), 0);
}

}  // namespace
