/*
 * Checks the countdown text of the shared panel: ShowActivityInfo sets the starting seconds and
 * shows or hides the block, and update() is one tick.
 */
#include "HostTeamFixture.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

class CountdownTest : public hostteamtest::HostTeamTest {};

TEST_F(CountdownTest, CountsDownToZeroAndStays) {
    HostTeamPanel& panel = HostTeam();
    int32_t lnum = 3;
    panel.ShowActivityInfo(true, lnum);
    QStringList shown;
    // From 3 the first tick already gives 2. The third reaches 0, and the last two show that the
    // text stops there.
    for (int tick = 0; tick < 5; ++tick) {
        panel.update();
        shown << panel.seconds;
    }
    EXPECT_EQ(shown, (QStringList{"2", "1", "0", "0", "0"}));
}

TEST_F(CountdownTest, NegativeSecondsShowZeroAndHidingKeepsTheText) {
    HostTeamPanel& panel = HostTeam();
    int32_t lnum = -5;
    panel.ShowActivityInfo(true, lnum);
    EXPECT_EQ(panel.seconds, QStringLiteral("0"));
    EXPECT_EQ(lnum, 0) << "the caller's variable too";
    lnum = 60;
    panel.ShowActivityInfo(true, lnum);
    // A different number than the one on show, so that taking it over while hiding would be
    // noticed.
    lnum = 99;
    panel.ShowActivityInfo(false, lnum);
    EXPECT_FALSE(panel.countdownVisible);
    EXPECT_EQ(panel.seconds, QStringLiteral("60"));
    panel.update();
    EXPECT_EQ(panel.seconds, QStringLiteral("60"));
}

TEST_F(CountdownTest, AfterTheLayoutTheBlockShowsAnEmptyCounter) {
    HostTeamPanel& panel = HostTeam();
    EXPECT_TRUE(panel.countdownVisible);
    // Without a start value the text is empty, not 0, and a tick must leave it so.
    panel.update();
    EXPECT_TRUE(panel.seconds.isEmpty());
}

}  // namespace
}  // namespace korvath
