// The readers of catalogue lists whose files state far more positions than
// they fill: each walks what the list holds, and an empty position answers
// what an empty record answers.
#include "CatalogFixture.h"

#include "client/catalog/ActivityRights.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/HostRowLookups.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/pingapi/PingService.h"
#include "platform/clock/FakeClock.h"

#include <QStringList>

#include <utility>

namespace catalogtest {
namespace {

using korvath::Catalog;

class ListReaders : public CatalogTest {
protected:
    // The replay library's ping, recording the addresses asked.
    class Pings final : public korvath::ReplayPingApi {
    public:
        int32_t KSW_PingHost(const QByteArray& ip, int32_t, korvath::PingResultCallback, void*, bool,
                             int32_t) override {
            asked << QString::fromLatin1(ip);
            return 0;
        }
        QStringList asked;
    };

    void SetUp() override {
        CatalogTest::SetUp();
        korvath::PingPass() = {};
        korvath::PingPass().replay = &pings_;
        WriteGameList(2);
        // Game 2 holds the game file's lists at their far ends, and a server
        // and a map of each kind of emptiness: an element without text, and a
        // position without an element.
        WriteGameFile(2, R"(<auid num="32767"><tp32766>101,102,103</tp32766></auid>
            <ip n="32767"><ip2>10.0.0.2</ip2><ip5></ip5><ip32767>10.0.0.9</ip32767></ip>
            <mgroop count="32767"><mg id="1" num="32767"><map32766 mna="Far_Map.w3x" mid="7"/></mg>
              <mg id="2" num="1"><map0 mna="Zero.w3x" mid="0"/></mg></mgroop>)");
        korvath::Init_Game_Info();
        Catalog().CurGameId = 2;
    }
    void TearDown() override {
        korvath::PingPass() = {};
        CatalogTest::TearDown();
    }

    // The address a.b.c.d as the catalogue keeps it and answers name it.
    static int32_t Value(int a, int b, int c, int d) { return a | (b << 8) | (c << 16) | (d << 24); }

    platform::FakeClock clock_{1000000};
    Pings pings_;
};

// A pass asks each held server with an address once; a position the file
// left empty, or a server without an address, is asked nothing, and no
// answer can reach it.
TEST_F(ListReaders, APingPassAsksTheServersHeldAndAnswersReachOnlyThem) {
    korvath::PingGameIp();
    EXPECT_EQ(pings_.asked, (QStringList{QStringLiteral("10.0.0.2"), QStringLiteral("10.0.0.9")}));

    const korvath::GameInfo& game = Game(2);
    korvath::UpdatePing(static_cast<uint32_t>(Value(10, 0, 0, 9)), 80);
    korvath::UpdatePing(0, 50);  // the value of an address that no text gives
    EXPECT_EQ(game.ping.value(32767), 80);
    EXPECT_EQ(game.ping.value(5), 50) << "a held server, its text empty";
    EXPECT_EQ(game.ping.value(3), 300) << "no server: never asked, never answered";
    EXPECT_EQ(game.ipText.Held().size(), 3);
}

// Map captions and pictures answer as a walk over every position would: a
// held element far down the list is found, and an empty position is an
// empty map met before anything after it.
TEST_F(ListReaders, LookUpsFindWhatTheListsHoldAndReadAnEmptyPositionAsAnEmptyRecord) {
    struct Case {
        int16_t mapId;
        uint8_t kind;
        const char* caption;
    };
    const Case cases[] = {
        {7, 0, "Far_Map.w3x"},
        {7, 1, "Far Map"},
        {0, 0, ""},  // map 1 of group 1 is empty, of id 0: group 2's map of id 0 is never reached
        {9, 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(korvath::GetMapName(c.mapId, c.kind), QString::fromLatin1(c.caption)) << c.mapId;
    }
    EXPECT_EQ(korvath::GetPingPicFromIP(Value(10, 0, 0, 9)), QStringLiteral("reuse\\ping5.ico"));
    EXPECT_EQ(korvath::GetPingPicFromIP(Value(10, 0, 0, 8)), QString());

    korvath::cls_room room;
    room.MapsIndex = 1;
    room.mapNum = 32767;
    EXPECT_EQ(korvath::FindRoomMapIndex(2, room, QStringLiteral("Far_Map.w3x")), 7);
    EXPECT_EQ(korvath::FindRoomMapIndex(2, room, QStringLiteral("Zero.w3x")), 0) << "another group's map";

    korvath::cls_room stage;
    for (const auto& [act, front] : {std::pair{102, 101}, std::pair{101, 0}}) {
        stage.actIdx = act;
        stage.frontActIdx = -1;
        korvath::SetRoomFrontNextActId(&stage);
        EXPECT_EQ(stage.frontActIdx, front) << act;
    }
}

}  // namespace
}  // namespace catalogtest
