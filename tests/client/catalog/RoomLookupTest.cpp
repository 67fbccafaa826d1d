#include "CatalogFixture.h"

#include "client/catalog/CatalogLoader.h"
#include "client/catalog/RoomLookup.h"

namespace {

using korvath::FindGameIdx;
using korvath::FindGameRoom;
using korvath::GetContectIP;
using korvath::RoomRef;

class Lookup : public catalogtest::CatalogTest {
protected:
    void SetUp() override {
        CatalogTest::SetUp();
        // Games 1 and 2 share the id 1; the second is never searched.
        WriteFile(QStringLiteral("gamelist.xml"),
                  R"(<root><game n="3"/><g1 id="1"/><g2 id="1"/><g3 id="3"/></root>)");
        WriteGameFile(1, R"(<ip n="2"><ip1>10.0.0.1</ip1><ip2>10.0.0.2</ip2></ip>
            <num n="3"/>
            <r1 id="1" n="2"><r1 id="5" na="sub of 1" n="1"><r1 id="9" na="depth three"/></r1><r2 id="6"/></r1>
            <r2 id="5" na="top 2"/>
            <r3 id="40000"/>)");
        WriteGameFile(3, R"(<num n="1"/><r1 id="77"/>)");
        korvath::Init_Game_Info();
    }
};

TEST_F(Lookup, GamePositionsAreThoseOfTheFirstGameWithTheId) {
    EXPECT_EQ(FindGameIdx(1), 1);
    EXPECT_EQ(FindGameIdx(3), 3);
    EXPECT_EQ(FindGameIdx(2), 0);
    korvath::Catalog() = {};
    EXPECT_EQ(FindGameIdx(1), 0);
    EXPECT_FALSE(FindGameRoom(1, 1));
}

TEST_F(Lookup, RoomsAreSearchedDepthFirstAndTheFirstMatchWins) {
    EXPECT_EQ(FindGameRoom(1, 5)->roomName, QStringLiteral("sub of 1"));
    EXPECT_EQ(FindGameRoom(1, 9)->roomName, QStringLiteral("depth three"));
    EXPECT_EQ(FindGameRoom(1, 1), Game(1).Room(1));
    EXPECT_FALSE(FindGameRoom(1, 77));  // in game 3 only
    EXPECT_EQ(FindGameRoom(3, 77)->roomid, 77);
    EXPECT_FALSE(FindGameRoom(2, 1));
    // A 16-bit id never reaches a room above 32767.
    EXPECT_FALSE(FindGameRoom(1, static_cast<int16_t>(40000)));
}

TEST_F(Lookup, FindRoomByIdLeavesTheResultAloneWhenNothingMatches) {
    const RoomRef marker = std::make_shared<korvath::cls_room>();
    RoomRef result = marker;
    EXPECT_FALSE(korvath::FindRoomByid(*Game(1).Room(1), result, 1));  // the room itself is not compared
    EXPECT_EQ(result, marker);
    EXPECT_TRUE(korvath::FindRoomByid(*Game(1).Room(1), result, 6));
    EXPECT_EQ(result->roomid, 6);
}

TEST_F(Lookup, TheServerIsTheChosenOneElseTheFirstUsableListEntry) {
    korvath::cls_room room;
    struct Case {
        int16_t fastIP;
        const char* ip;
        const char* address;
    };
    const Case cases[] = {
        {2, "1", "10.0.0.2"}, {0, "3,1", "10.0.0.1"}, {3, "3,1", "10.0.0.1"}, {0, "x, 2", "10.0.0.2"},
        {0, "", ""},          {0, "0,3,-1", ""},
    };
    for (const Case& c : cases) {
        room.fastIP = c.fastIP;
        room.ip = QString::fromLatin1(c.ip);
        EXPECT_EQ(GetContectIP(1, &room), QString::fromLatin1(c.address)) << c.fastIP << " " << c.ip;
    }
    room.ip = QStringLiteral("1");
    EXPECT_EQ(GetContectIP(1, nullptr), QString());
    EXPECT_EQ(GetContectIP(9, &room), QString());
    EXPECT_EQ(GetContectIP(3, &room), QString());  // game 3 has no servers
}

}  // namespace
