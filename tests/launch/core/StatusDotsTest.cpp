/*
 * Checks how a caption's trailing dots and the tag that counts them change together, in place,
 * over repeated calls.
 */
#include "launch/core/StatusDots.h"

#include <gtest/gtest.h>

namespace {

using launcher::AdvanceStatusDots;

TEST(StatusDots, ThreeDotsGrowToNineThenStartAgain) {
    QString caption = QStringLiteral("游戏配置更新完毕...");
    QString tag = QStringLiteral("3");
    const QString words = QStringLiteral("游戏配置更新完毕");
    // Each call starts from the last one's result, so order matters: 9 wraps to 3, and the final 4
    // shows growth resuming.
    const int expected[] = {4, 5, 6, 7, 8, 9, 3, 4};
    for (int dots : expected) {
        AdvanceStatusDots(caption, tag);
        EXPECT_EQ(caption, words + QString(dots, QLatin1Char('.')));
        EXPECT_EQ(tag, QString::number(dots));
    }
}

TEST(StatusDots, ATagNotBelowTheLengthLeavesTheLineAlone) {
    // Covers a tag equal to the caption's length (3 and 3, 0 and 0) and one above it (5 against
    // 2).
    struct Case {
        const char* caption;
        const char* tag;
    } cases[] = {{"...", "3"}, {"ab", "5"}, {"", "0"}};
    for (const Case& c : cases) {
        QString caption = QString::fromUtf8(c.caption);
        QString tag = QString::fromUtf8(c.tag);
        AdvanceStatusDots(caption, tag);
        EXPECT_EQ(caption, QString::fromUtf8(c.caption)) << c.caption;
        EXPECT_EQ(tag, QString::fromUtf8(c.tag)) << c.caption;
    }
}

}  // namespace
