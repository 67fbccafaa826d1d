/*
 * Checks that the player counts shown for rooms stay between zero and each room's capacity while
 * RoomComings moves them. A comings object works on two things at once, the counts in WebLogFiles
 * and the players in RoomPopulation, and after every step the two must agree. Starting counts are
 * set before the comings are built, since building them already corrects what is too high. The
 * last test uses the population alone, to tell the crowd from players who arrived on their own.
 */
#include "platform/text/Gbk.h"
#include "testkit/common/TestApplication.h"
#include "testkit/net/RoomPopulation.h"
#include "testkit/platform/CatalogFacts.h"
#include "testkit/platform/RoomComings.h"
#include "testkit/sampledata/SampleDataFolder.h"
#include "testkit/web/WebHost.h"
#include "testkit/web/WebLogFiles.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

const QString kWeb = testkit::SampleDataFolder() + QStringLiteral("/web");

// The room list shows "count/capacity": the sample online file and the
// comings never put more players in a room than it holds.
TEST(RoomComings, SampleCountsStayWithinTheRoomsCapacities) {
    testkit::TestApplication();
    const testkit::CatalogFacts facts = testkit::CatalogFacts::Read(QStringLiteral(KORVATH_SAMPLE_CATALOG));
    const QHash<int, int> rooms = facts.capacities.value(1);
    // Guards the checks below: value() gives an empty table for a missing key and 0 for a missing
    // room, so a catalogue that was not read stops here.
    ASSERT_EQ(rooms.value(11), 100);
    ASSERT_GE(rooms.size(), 14);
    testkit::WebHost host;
    testkit::WebLogFiles files(host, kWeb);
    const QString online = platform::FromGbk(files.File(testkit::WebLogFiles::Kind::Online, 1));
    // An entry such as <r id="11" n="37"/> gives room 11 a count of 37.
    static const QRegularExpression entry(QStringLiteral("<r id=\"(\\d+)\" n=\"(\\d+)\"/>"));
    int listed = 0;
    for (auto it = entry.globalMatch(online); it.hasNext(); ++listed) {
        const QRegularExpressionMatch m = it.next();
        // Asked first, because value() would give an unknown room the capacity 0 and the failure
        // would look like an overfull room.
        ASSERT_TRUE(rooms.contains(m.captured(1).toInt())) << m.captured(0).toStdString();
        EXPECT_LE(m.captured(2).toInt(), rooms.value(m.captured(1).toInt())) << m.captured(0).toStdString();
    }
    // If the pattern matched nothing, the loop would check nothing and still pass.
    EXPECT_GT(listed, 10);

    testkit::RoomPopulation population;
    population.sample = testkit::SampleRoom(0);
    testkit::RoomComings comings(files, population, facts.capacities);
    for (int step = 0; step < 500; ++step) {
        comings.Step();
        for (const int room : {1, 11, 12, 51}) {
            ASSERT_GE(files.Count(1, room), 0) << room << " at step " << step;
            ASSERT_LE(files.Count(1, room), rooms.value(room)) << room << " at step " << step;
            // The number in the online file and the players in the room are kept separately, so
            // they are compared after each step.
            ASSERT_EQ(population.PlayersOf(room).size(), files.Count(1, room)) << room << " at step " << step;
        }
    }
}

TEST(RoomComings, CountsAboveACapacityAreBroughtDownAndTheEdgesHold) {
    testkit::TestApplication();
    testkit::WebHost host;
    testkit::WebLogFiles files(host, kWeb);
    // The three rooms cover the edges: 241 is above the capacity of 100, room 12 is empty, and
    // room 51 is exactly full at 10.
    files.SetCount(1, 11, 241);
    files.SetCount(1, 12, 0);
    files.SetCount(1, 51, 10);
    testkit::RoomPopulation population;
    population.sample = testkit::SampleRoom(0);
    testkit::RoomComings comings(files, population, {{1, {{1, 100}, {11, 100}, {12, 100}, {51, 10}}}});
    // No step has run yet: the constructor alone brings 241 down to 100.
    EXPECT_EQ(files.Count(1, 11), 100);
    bool movedAtTheTop = false;
    bool movedAtTheBottom = false;
    for (int step = 0; step < 50; ++step) {
        comings.Step();
        // Once set, the flag stays set, so one move away from the edge in any of the 50 steps is
        // enough, while the limits below must hold in every step.
        movedAtTheTop = movedAtTheTop || files.Count(1, 51) < 10;
        movedAtTheBottom = movedAtTheBottom || files.Count(1, 12) > 0;
        ASSERT_LE(files.Count(1, 51), 10);
        ASSERT_GE(files.Count(1, 12), 0);
    }
    EXPECT_TRUE(movedAtTheTop && movedAtTheBottom) << "the counts still come and go at the edges";
}

// A room's traffic brings players of its own (RoomLife) and takes them
// again when the room comes back to how its round found it: the comings,
// which every ten seconds let the crowd's latest arrivals go, leave them in
// the room until then.
TEST(RoomComings, PlayersWhoArrivedOnTheirOwnStayUntilTheyLeave) {
    testkit::RoomPopulation population;
    population.sample = testkit::SampleRoom(0);
    population.SetCrowd(11, 5);
    const testkit::SamplePlayer newcomer{2001, 5, 12, 0, 0, QStringLiteral("新来的玩家"), 0};
    ASSERT_TRUE(population.Arrive(11, newcomer));
    const auto present = [&] {
        for (const testkit::SamplePlayer& player : population.PlayersOf(11))
            if (player.name == newcomer.name) return true;
        return false;
    };
    // From 5 to 2 takes three players out. The newcomer arrived after all five, so he would be the
    // first to go if he counted as part of the crowd.
    population.SetCrowd(11, 2);
    EXPECT_TRUE(present()) << "the crowd's own latest arrivals went, not him";
    // He is still in the room but is not counted: the crowd is 2, not 3.
    EXPECT_EQ(population.CrowdOf(11), 2);
    // Zero is a special case that also clears out players who arrived on their own.
    population.SetCrowd(11, 0);
    EXPECT_FALSE(present()) << "an empty crowd keeps no one";
    ASSERT_TRUE(population.Arrive(11, newcomer));
    // Leaving goes by seat, while present() looks for the name.
    ASSERT_TRUE(population.Leave(11, newcomer.seat));
    EXPECT_FALSE(present());
}

}  // namespace
