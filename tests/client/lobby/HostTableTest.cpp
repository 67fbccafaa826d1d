/*
 * Checks how host slots are found, allocated and reused, how look-ups compare with a plain scan,
 * how written slots are told, and how map captions and ping pictures come out of the catalog. The
 * tests act on the shared Hosts() and Catalog() state, which the fixture resets around each test,
 * and fill slots through PutHost or by writing RoomHosts directly. One test walks 4000 random
 * steps against a scan; the others use fixed values. The map and server tests lean on the
 * fixture's data, where map id 1001 stands in two groups and two servers share an address.
 */
#include "LobbyFixture.h"
#include "client/catalog/GetPingPicByPingValue.h"
#include "client/catalog/HostRowLookups.h"
#include "client/lobby/WarTeamHost.h"

#include <algorithm>
#include <random>

namespace {

using korvath::GetHostIndex;
using korvath::Hosts;
using lobbytest::Address;

class HostTableTest : public lobbytest::LobbyTest {};

TEST_F(HostTableTest, SlotsAreFoundAllocatedAndReused) {
    // Mode 1 returns a slot to fill: on an empty table it adds slot 0 and raises HostNum from 0 to
    // 1.
    EXPECT_EQ(GetHostIndex(5, 1), 0);
    EXPECT_EQ(Hosts().HostNum, 1);
    EXPECT_EQ(Hosts().RoomHosts.size(), 1);

    PutHost(0, 12, "a");
    PutHost(1, 13, "b");
    EXPECT_EQ(GetHostIndex(0, 1), 2) << "all slots used: the old HostNum";
    EXPECT_EQ(Hosts().HostNum, 3);

    // Clearing inUse leaves hostId 13 in place, so a find by id can return a deleted slot and a
    // caller that needs a live host must check inUse as well.
    Hosts().RoomHosts[1].inUse = 0;
    EXPECT_EQ(GetHostIndex(13, 0), 1) << "a deleted slot is found by its old id";
    EXPECT_EQ(GetHostIndex(99, 0), -1);
    EXPECT_EQ(GetHostIndex(0, 1), 1) << "the first free slot is reused";
    // Id 12 does sit in slot 0; the -1 comes from mode 2, which neither finds nor allocates.
    EXPECT_EQ(GetHostIndex(12, 2), -1);
    EXPECT_EQ(Hosts().HostNum, 3);
}

// The look-ups answer what a scan of the slots from 0 would, whichever way
// the slots were changed: pages replacing or extending the table, single
// slots written through the list or through Slot, slots reused, the table
// cut and grown. The side names a war team's host is found by change too.
TEST_F(HostTableTest, LookUpsAnswerAsAScanFromSlotZeroAfterAnyChange) {
    // The reference answer for both modes: with free set the id is ignored, otherwise inUse is.
    // Both bounds are needed because HostNum and the list size change separately below.
    const auto scan = [](uint16_t id, bool free) {
        const korvath::HostTable& table = Hosts();
        for (int i = 0; i < table.HostNum && i < table.RoomHosts.size(); ++i) {
            const korvath::HostRecord& host = table.RoomHosts[i];
            if (free ? host.inUse == 0 : host.hostId == id) return i;
        }
        return -1;
    };
    const QStringList sides{QString(), QStringLiteral("龙队"), QStringLiteral("虎队")};
    // Unlike the scan by id, this one skips deleted hosts. An empty side is a real search value
    // here and matches a host with either name empty.
    const auto scanSide = [](const QString& side) {
        const korvath::HostTable& table = Hosts();
        for (int i = 0; i < table.HostNum && i < table.RoomHosts.size(); ++i) {
            const korvath::HostRecord& host = table.RoomHosts[i];
            if (host.inUse != 0 && (host.teamName1 == side || host.teamName2 == side)) return i;
        }
        return -1;
    };
    // The fixed seed makes each run take the same steps, so the step number in a failure message
    // can be reproduced.
    std::mt19937 random(63);
    const auto pick = [&](int below) { return static_cast<int>(random() % static_cast<unsigned>(below)); };
    for (int step = 0; step < 4000; ++step) {
        korvath::HostTable& table = Hosts();
        const int size = static_cast<int>(table.RoomHosts.size());
        // Cases 0 to 4 change the table, 5 allocates and the default, reached by 6 alone, compares
        // look-ups. Several changes can therefore pile up before a comparison.
        switch (pick(7)) {
        case 0:
            // Replacement is kept rare, about one step in 140, so that smaller changes have time
            // to build on one table. HostNum ends up equal to the list size or one below it.
            if (pick(20) == 0) {
                table.RoomHosts = QList<korvath::HostRecord>(pick(30) + 1);
                table.HostNum = static_cast<int16_t>(table.RoomHosts.size() - pick(2));
            }
            break;
        case 1:
            // Moves the size by -3 to +3, never below 0: size 2 with a pick of 0 gives max(0, -1)
            // = 0. HostNum is cut with the list but not raised, so added slots lie beyond it and
            // must not be found.
            table.RoomHosts.resize(std::max(0, size + pick(7) - 3));
            table.HostNum = static_cast<int16_t>(std::min<qsizetype>(table.HostNum, table.RoomHosts.size()));
            break;
        case 2:
            // Ids run from 0 to 5 over up to dozens of slots, so duplicates are common and finding
            // the first one matters.
            if (size > 0) table.RoomHosts[pick(size)].hostId = static_cast<uint16_t>(pick(6));
            if (size > 0) {
                korvath::HostRecord& host = table.RoomHosts[pick(size)];
                (pick(2) ? host.teamName1 : host.teamName2) = sides[pick(3)];
            }
            break;
        case 3:
            // The pick can be size itself, one past the last slot, hence the null check.
            if (korvath::HostRecord* host = table.Slot(pick(size + 1))) host->inUse = static_cast<uint8_t>(pick(2));
            break;
        case 4:
            if (size > 0) {
                korvath::HostRecord record;
                record.inUse = static_cast<uint8_t>(pick(2));
                record.hostId = static_cast<uint16_t>(pick(6));
                record.teamName1 = sides[pick(3)];
                record.teamName2 = sides[pick(3)];
                table.RoomHosts[pick(size)] = record;
            }
            break;
        case 5: {
            // Allocation may raise HostNum, so the old value is saved first; with no free slot,
            // that old value is the number of the new one.
            const int16_t before = table.HostNum;
            const int expected = scan(0, true);
            ASSERT_EQ(GetHostIndex(0, 1), expected >= 0 ? expected : before) << "step " << step;
            break;
        }
        default: {
            const auto id = static_cast<uint16_t>(pick(6));
            ASSERT_EQ(GetHostIndex(id, 0), scan(id, false)) << "step " << step << ", id " << id;
            for (const QString& side : sides)
                ASSERT_EQ(table.RoomHosts.FirstWithSide(side, table.HostNum), scanSide(side)) << "step " << step;
        }
        }
    }
}

// Every way of handing a slot out for writing is told, once per slot, to
// the next look at what was written; slots replaced as a whole are told as
// all of them.
TEST_F(HostTableTest, TheSlotsWrittenSinceTheLastLookAreToldOnceEach) {
    korvath::HostSlots held(QList<korvath::HostRecord>(5));
    EXPECT_TRUE(held.TakeWritten().all) << "made";
    const korvath::HostSlots::Written none = held.TakeWritten();
    EXPECT_FALSE(none.all);
    EXPECT_TRUE(none.numbers.empty());
    // as_const picks the reading operator[]; the plain one hands out a writable slot and would
    // count as a write.
    EXPECT_EQ(std::as_const(held)[2].inUse, 0) << "a read writes nothing";
    held[3].inUse = 1;
    held[1].hostId = 7;
    held[3].hostId = 8;
    // Slots 3 and 1 are written by index, 3 twice; growing from 5 to 7 adds 5 and 6, and the
    // append adds 7.
    held.resize(7);
    held.append({});
    korvath::HostSlots::Written written = held.TakeWritten();
    // Sorted because the order in which slots are told is not part of what is checked.
    std::sort(written.numbers.begin(), written.numbers.end());
    EXPECT_FALSE(written.all);
    EXPECT_EQ(written.numbers, (std::vector<int32_t>{1, 3, 5, 6, 7}));
    EXPECT_TRUE(held.TakeWritten().numbers.empty()) << "told once";

    // The list copied from has nothing left to tell at this point, so the answer of all comes from
    // the copying itself.
    korvath::HostSlots copy = held;
    EXPECT_TRUE(copy.TakeWritten().all) << "a copy holds other slots than the ones it replaces";
    for (korvath::HostRecord& host : held) host.inUse = 0;
    EXPECT_TRUE(held.TakeWritten().all) << "walked for writing";
    Hosts() = {};
    EXPECT_TRUE(Hosts().RoomHosts.TakeWritten().all) << "the table replaced";
}

TEST_F(HostTableTest, AFullSixteenBitTableTakesNoFurtherSlot) {
    Hosts().HostNum = 32767;
    Hosts().RoomHosts.resize(32767);
    // Resized slots start free; left so, slot 0 would be reused and the limit of a signed 16-bit
    // HostNum never reached.
    for (korvath::HostRecord& host : Hosts().RoomHosts) host.inUse = 1;
    EXPECT_EQ(GetHostIndex(0, 1), -1);
    EXPECT_EQ(Hosts().HostNum, 32767);
}

TEST_F(HostTableTest, TheWarTeamsHostIsTheFirstSlotInUseWithItsName) {
    for (int16_t i = 0; i < 6; ++i) PutHost(i, static_cast<int16_t>(20 + i), "h");
    Hosts().RoomHosts[3].teamName2 = QStringLiteral("龙队");
    Hosts().RoomHosts[5].teamName1 = QStringLiteral("龙队");
    korvath::MyWarTeam().TeamName = QStringLiteral("龙队");

    EXPECT_EQ(korvath::IsExistMyhost(), -1) << "not a war-team room";
    room_->roomType = 1;
    EXPECT_EQ(korvath::IsExistMyhost(), 3);
    Hosts().RoomHosts[3].inUse = 0;
    EXPECT_EQ(korvath::IsExistMyhost(), 5) << "a deleted host is never the user's";
    korvath::MyWarTeam().TeamName.clear();
    // PutHost leaves both sides empty, so slot 0 needs two names to stop matching an empty team
    // name; slot 1 is then first.
    Hosts().RoomHosts[0].teamName1 = QStringLiteral("虎队");
    Hosts().RoomHosts[0].teamName2 = QStringLiteral("豹队");
    EXPECT_EQ(korvath::IsExistMyhost(), 1) << "without a war team, the first host with an empty side";
}

TEST_F(HostTableTest, MapCaptionsComeFromTheCurrentGamesFirstMatchingMap) {
    // Kind 1 asks for the display name and 0 for the file name. Id 1001 is in both groups and the
    // first group answers, 2001 is found in the second, and 1003 has an empty display name.
    struct Case {
        int16_t mapId;
        uint8_t kind;
        const char* caption;
    } cases[] = {
        {1001, 1, "Runeward 6.83d"}, {1001, 0, "DotA_Runeward_6.83d.w3x"}, {1002, 1, "dota x"},
        {1003, 1, ""},               {2001, 1, "Other"},                   {4242, 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mapId);
        EXPECT_EQ(korvath::GetMapName(c.mapId, c.kind), QString::fromUtf8(c.caption));
    }
    korvath::Catalog().CurGameId = 0;
    EXPECT_EQ(korvath::GetMapName(1001, 1), QString());
    EXPECT_EQ(korvath::GetPingPicFromIP(Address(10, 0, 0, 1)), QString());
}

TEST_F(HostTableTest, RoomMapsAreSearchedInTheRoomsGroupOnlyAndExactly) {
    // The room's MapsIndex of 1 means the first group, counting from 1. A result of 0 means not
    // found, and the file name must match in letter case.
    EXPECT_EQ(korvath::FindRoomMapIndex(1, *room_, QStringLiteral("dota_x.w3x")), 1002);
    EXPECT_EQ(korvath::FindRoomMapIndex(1, *room_, QStringLiteral("DOTA_X.w3x")), 0);
    EXPECT_EQ(korvath::FindRoomMapIndex(1, *room_, QStringLiteral("Other.w3x")), 0) << "another group's map";
    EXPECT_EQ(korvath::FindRoomMapIndex(0, *room_, QStringLiteral("dota_x.w3x")), 0);
}

TEST_F(HostTableTest, PingPicturesByTimeAndByServerAddress) {
    // The times stand on either side of each limit: level 2 starts at 45, 3 at 90, 4 at 150 and 5
    // at 220, and a negative time counts as level 1.
    const std::pair<int16_t, int> times[] = {{-5, 1}, {0, 1},   {44, 1},  {45, 2},  {89, 2},
                                             {90, 3}, {149, 3}, {150, 4}, {219, 4}, {220, 5}, {300, 5}};
    for (const auto& [time, level] : times) {
        SCOPED_TRACE(time);
        EXPECT_EQ(korvath::GetPingPicByPingValue(time), QStringLiteral("reuse\\ping%1.ico").arg(level));
    }
    // The ping of ipValue[i] is ping[i + 1]: the first server has 80, level 2. The shared address
    // takes 30, level 1, from its first entry, where the second would give 200, level 4.
    EXPECT_EQ(korvath::GetPingPicFromIP(Address(10, 0, 0, 1)), QStringLiteral("reuse\\ping2.ico"));
    EXPECT_EQ(korvath::GetPingPicFromIP(Address(10, 0, 0, 2)), QStringLiteral("reuse\\ping1.ico"))
        << "of two servers with one address, the first";
    EXPECT_EQ(korvath::GetPingPicFromIP(Address(10, 9, 9, 9)), QString());
}

}  // namespace
