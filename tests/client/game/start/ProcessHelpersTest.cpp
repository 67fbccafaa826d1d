#include "client/game/start/ProcessHelpers.h"

#include "FakeDesktop.h"
#include "client/game/gamestateapi/GameStartState.h"

#include <gtest/gtest.h>

namespace korvath {
namespace {

using platform::WindowCommand;

TEST(ProcessHelpersTest, FindsLivingProcessesInAnyLetterCaseInListOrder) {
    test::FakeDesktop desktop;
    desktop.processes = {{5, QStringLiteral("bash"), false},
                         {7, QStringLiteral("war3.exe"), false},
                         {9, QStringLiteral("War3.exe"), true},
                         {12, QStringLiteral("WAR3.EXE"), false},
                         {15, QStringLiteral("War3.exe"), false}};
    int16_t count = 0;
    std::vector<int32_t> ids{99};
    ASSERT_TRUE(GetProcessIdsByName(QStringLiteral("War3.exe"), count, ids));
    EXPECT_EQ(count, 3);
    EXPECT_EQ(ids, (std::vector<int32_t>{7, 12, 15}));
    EXPECT_FALSE(GetProcessIdsByName(QStringLiteral("launch"), count, ids));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ids.size(), 3u) << "left as it was";
}

TEST(ProcessHelpersTest, War3sWindowStateOnlyActsOnAWindowOfAWar3Process) {
    test::FakeDesktop desktop;
    SetWar3WindowState(0);
    EXPECT_TRUE(desktop.commands.empty()) << "no War3";
    desktop.windows[41] = {QStringLiteral("Warcraft III"), 300};
    desktop.processes = {{300, QStringLiteral("viewer"), false}};
    SetWar3WindowState(0);
    EXPECT_TRUE(desktop.commands.empty()) << "another program's window of the same title";

    desktop.processes = {{300, QStringLiteral("War3.exe"), false}};
    for (int32_t state : {3, -1, 0, 1, 2}) SetWar3WindowState(state);
    const std::vector<std::pair<platform::WindowId, WindowCommand>> expected{
        {41, WindowCommand::Restore}, {41, WindowCommand::Minimize}, {41, WindowCommand::Maximize}};
    EXPECT_EQ(desktop.commands, expected);
    RestoreWindow(0);
    EXPECT_EQ(desktop.commands.size(), 3u);
}

TEST(ProcessHelpersTest, War3IsInFrontOnlyWhenTheForegroundWindowIsAWar3Processes) {
    test::FakeDesktop desktop;
    GameStart() = {};
    desktop.processes = {{300, QStringLiteral("War3.exe"), false}, {301, QStringLiteral("Korvath"), false}};
    desktop.windows[41] = {QStringLiteral("Warcraft III"), 300};
    desktop.windows[42] = {QStringLiteral(" Korvath对战平台 "), 301};
    desktop.windows[43] = {QStringLiteral("no pid"), 0};
    const struct {
        platform::WindowId front;
        bool war3;
    } cases[] = {{0, false}, {42, false}, {43, false}, {41, true}, {77, false}};
    for (const auto& c : cases) {
        desktop.foreground = c.front;
        EXPECT_EQ(IsWar3Foreground(), c.war3) << c.front;
    }
}

}  // namespace
}  // namespace korvath
