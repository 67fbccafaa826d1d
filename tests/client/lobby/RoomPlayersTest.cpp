/*
 * Checks the room's player records and the cache of player details, together with the list rows
 * and the player card that follow them. The room list is keyed by name and reuses freed slots,
 * while the panel keeps its own rows, so the two can differ in number. The card tests replace the
 * card's window calls with closures that write into calls_, where the order of calls can be read.
 */
#include "RoomTrafficFixture.h"
#include "client/lobby/RoomPlayers.h"

namespace {

using korvath::PlayerLists;
using korvath::PlayerRecord;

PlayerRecord Player(const QString& name, uint16_t seat, int16_t level = 1) {
    PlayerRecord p;
    p.name = name;
    p.seat = seat;
    p.level = level;
    return p;
}

class RoomPlayersTest : public lobbytest::RoomTrafficTest {};

TEST_F(RoomPlayersTest, APlayerTakesHisNamesSlotTheFirstFreeOrANewOne) {
    for (const char* name : {"一", "二", "三", "四"}) korvath::AddPlayer2pList(Player(QString::fromUtf8(name), 1));
    korvath::RoomPlayerList& list = PlayerLists().RoomPlayerList;
    // Slots 2 and 4 are now free, with 一 in slot 1 and 三 in slot 3. A known name returns 1 and
    // updates its slot. A new one returns 2 when it fills a free slot, so 五 takes slot 2 and 六
    // slot 4. With no slot free, 七 is appended as the fifth and returns 3.
    list.Free(4);
    list.Free(2);
    EXPECT_EQ(korvath::AddPlayer2pList(Player("三", 9, 5)), 1);
    EXPECT_EQ(list.RoomPlayers(3)->level, 5);
    EXPECT_EQ(list.RoomPlayerCount, 2);
    EXPECT_EQ(korvath::AddPlayer2pList(Player("五", 5)), 2);
    EXPECT_EQ(list.IndexOf("五"), 2);
    EXPECT_EQ(korvath::AddPlayer2pList(Player("六", 6)), 2);
    EXPECT_EQ(korvath::AddPlayer2pList(Player("七", 7)), 3);
    EXPECT_EQ(list.RoomPlayerNum(), 5);
    EXPECT_EQ(Rows(playerLists_[0]), (QStringList{"一", "二", "三", "四", "五", "六", "七"}))
        << "rows are the panel's business: the freed ones were never taken off here";
}

TEST_F(RoomPlayersTest, ClearingEmptiesTheListAndTabZero) {
    korvath::AddPlayer2pList(Player("一", 1));
    // Set by hand to a value other than 0, so the check below proves that clearing resets it too.
    PlayerLists().RoomPlayerList.RoomPlayerTotal = 40;
    korvath::ClearRoomPlayers();
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerNum(), 0);
    EXPECT_EQ(PlayerLists().RoomPlayerList.RoomPlayerTotal, 0);
    EXPECT_EQ(playerLists_[0].ListCount(), 0);
}

TEST_F(RoomPlayersTest, TheCacheKeepsFirstDetailsAndTheCardFollows) {
    bool visible = true;
    QString caption = QStringLiteral("vip_2");
    korvath::PlayerCardCalls card;
    // The closures refer to locals of this test; the fixture's TearDown installs empty calls, so
    // they do not stay behind.
    card.visible = [&] { return visible; };
    card.caption = [&] { return caption; };
    card.left = [] { return 300; };
    card.top = [] { return 200; };
    card.showPlayerInfo = [this](int i, int32_t x, int32_t y) { calls_ << QStringLiteral("card %1 %2,%3").arg(i).arg(x).arg(y); };
    card.showBaseInfo = [this](const QString& n, int32_t x, int32_t y) { calls_ << QStringLiteral("name %1 %2,%3").arg(n).arg(x).arg(y); };
    card.hide = [this] { calls_ << QStringLiteral("card hidden"); };
    korvath::InstallPlayerCardCalls(std::move(card));

    PlayerRecord first = Player("vip_2", 3, 9);
    korvath::AddPlayer2XRoom(first);
    // The same name with level 1 leaves the cached level at 9 and makes no card call.
    korvath::AddPlayer2XRoom(Player("vip_2", 4, 1));
    EXPECT_EQ(PlayerLists().PlayerCache.At(1)->level, 9);
    EXPECT_EQ(calls_, QStringList{"card 1 300,200"}) << "details twice: the card is left alone";

    calls_.clear();
    // The visible card is captioned vip_2, so details for another name hide it.
    korvath::AddPlayer2XRoom(Player("路人", 5));
    EXPECT_EQ(calls_, QStringList{"card hidden"});

    calls_.clear();
    // 路人 is cache entry 2, so the full card opens there; a name that is not found returns false
    // and falls back to the card with the name alone.
    EXPECT_TRUE(korvath::ShowPlayerInRoom("路人", 10, 20));
    EXPECT_FALSE(korvath::ShowPlayerInRoom("", 10, 20)) << "entry 0 is never looked at";
    EXPECT_EQ(calls_, (QStringList{"card 2 10,20", "name  10,20"}));
}

}  // namespace
