#include "RoomDataFixture.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomRows.h"
#include "client/catalog/pingapi/PingService.h"
#include "client/ui/cls_ListItem.h"
#include "client/ui/ucList.h"

#include <QImage>
#include <map>

namespace catalogtest {
namespace {

using korvath::ucList;

class RoomRows : public RoomDataTest {
protected:
    void SetUp() override {
        RoomDataTest::SetUp();
        SetNow(100000);
        AddGames(2);
        for (int g = 1; g <= 2; ++g) {
            Game(g).ipCount = 2;
            Game(g).ipText.append(QStringLiteral("10.0.0.1"));
            Game(g).ipText.append(QStringLiteral("10.0.0.%1").arg(g + 1));
            Game(g).ipValue.append(0x0100000A);
            Game(g).ipValue.append(static_cast<int32_t>(0x0000000A | ((g + 1) << 24)));
            Game(g).ping = {300, 300, 300};
        }
        for (int c = 0; c < 9; ++c) list_.AddHeadItem(50, c == 0 || c == 6 ? 2 : 1);
    }
    // A row as the room list adds it.
    void AddRow(const QString& key) {
        list_.Add(key);
        list_.ListItem(list_.ListCount() - 1)->SubItem(7)->Tag = QStringLiteral("300");
    }
    QString Cell(int row, int cell) { return list_.ListItem(row)->SubItem(cell)->text; }
    QString PicturePath(int row) {
        const korvath::Picture picture = list_.ListItem(row)->SubItem(6)->Picture;
        for (const auto& [path, known] : pictures_) {
            if (known == picture) return path;
        }
        return {};
    }
    korvath::SkinPictureLookup Lookup() {
        return [this](const QString& path) {
            auto& picture = pictures_[path];
            if (!picture) picture = std::make_shared<QImage>();
            return picture;
        };
    }

    ucList list_;
    std::map<QString, korvath::Picture> pictures_;
};

TEST_F(RoomRows, ServerChoice) {
    korvath::cls_room room;
    Game(1).ping = {300, 60, 80};
    struct Case {
        const char* ip;
        int16_t ping;
    } cases[] = {{"0,2", 80}, {"1,2", 60}, {"3,1", 60}, {"", 300}, {"x,2", 80}, {"2", 80}};
    for (const Case& c : cases) {
        room.ip = QString::fromLatin1(c.ip);
        EXPECT_EQ(korvath::RoomRowPing(Game(1), room), c.ping) << c.ip;
    }
    Game(1).ping = {300, 60, 60};
    room.ip = QStringLiteral("2,1");
    EXPECT_EQ(korvath::RoomRowPing(Game(1), room), 60);
}

TEST_F(RoomRows, RefreshWritesCellsAndPingsFollowAnswers) {
    const auto running = AddRoom(1, 3, 2);
    running->ip = QStringLiteral("0,2");
    running->playerNum = 12;
    running->signWeb = QStringLiteral("http://sign");
    running->Condition = QStringLiteral("无");
    running->prize = QStringLiteral("一等奖");
    running->btime = 90000;
    running->etime = 100000 + 3601;
    const auto ended = AddRoom(2, 3, 2);
    ended->ip = QStringLiteral("2");
    ended->btime = 1;
    ended->etime = 2;
    // Keys of another shape, or naming no room, leave their rows alone.
    for (const char* key : {"Game1_R2", "Game2_R2", "Game1_R2_x", "Game1_x_R2", "Game1_R2_R2", "Game1_R70000", "Game9_R2"}) {
        AddRow(QString::fromLatin1(key));
    }
    korvath::SetRoomInfoRefresh([this] { korvath::UpdateRoomInfo(list_, Lookup()); });
    // One address in both games: one answer sets both.
    korvath::UpdatePing(static_cast<uint32_t>(0x0000000A | (2 << 24)), 80);
    korvath::UpdatePing(static_cast<uint32_t>(0x0000000A | (3 << 24)), 300);
    korvath::SetRoomInfoRefresh({});

    EXPECT_EQ(Game(1).ping[2], 80);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("12/100"));
    EXPECT_EQ(Cell(0, 3), QStringLiteral("报名"));
    EXPECT_EQ(Cell(0, 4), QStringLiteral("无"));
    EXPECT_EQ(Cell(0, 5), QStringLiteral("1小时0分钟后结束"));
    EXPECT_EQ(Cell(0, 7), QStringLiteral("80ms"));
    EXPECT_EQ(Cell(0, 8), QStringLiteral("一等奖"));
    EXPECT_EQ(PicturePath(0), QStringLiteral("reuse\\ping2.ico"));
    EXPECT_EQ(list_.ListItem(0)->SubItem(1)->ForeColor, korvath::kRoomRowColour);
    EXPECT_EQ(Cell(1, 5), QStringLiteral("已结束"));
    EXPECT_EQ(Cell(1, 7), QString());  // 300 equals the row's tag: the cells stay
    EXPECT_EQ(list_.ListItem(1)->SubItem(1)->ForeColor, korvath::kRoomEndedColour);
    for (int row = 2; row < 7; ++row) EXPECT_EQ(Cell(row, 2), QString()) << row;
}

TEST_F(RoomRows, ARowShowsTheRoomTheLookUpFindsFirst) {
    // Id 7 twice: a sub-room of the first top room, then a top room.
    const auto parent = AddRoom(1, 1, 1);
    const auto subs = AddSubRooms(parent, {7});
    subs[0]->playerNum = 11;
    subs[0]->MaxNum = 100;
    const auto top = AddRoom(1, 1, 7);
    top->playerNum = 22;
    ASSERT_EQ(korvath::FindGameRoom(1, 7), subs[0]);
    AddRow(QStringLiteral("Game1_R7"));
    korvath::UpdateRoomInfo(list_, Lookup());
    EXPECT_EQ(Cell(0, 2), QStringLiteral("11/100"));
}

}  // namespace
}  // namespace catalogtest
