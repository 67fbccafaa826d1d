#include "client/catalog/GameTable.h"
#include "client/catalog/cls_room.h"
#include "client/game/TessinMessages.h"
#include "client/game/TessinPump.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/link/TessinMessagePump.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/ui/WindowRegistry.h"
#include "platform/text/Gbk.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <deque>
#include <memory>

namespace korvath {
namespace {

// Hands out the messages a test queued, each with the read's result.
class QueuedGameLink final : public GameLinkLibraryApi {
public:
    struct Message {
        int32_t result;
        int32_t type;
        int32_t value;
        QByteArray buffer;
    };
    int32_t Tessin_SetProType(int32_t) override { return 0; }
    int32_t Tessin_CreateMsgProThread(TessinMsgCallback) override { return 0; }
    int32_t Tessin_WriteData(int32_t, int32_t, int32_t, const QByteArray&, int32_t) override { return 0; }
    int32_t Tessin_ReadData(TessinMsgHead& head, QByteArray& text) override {
        ++reads;
        if (queued.empty()) return 0;
        const Message next = queued.front();
        queued.pop_front();
        head = {next.type, next.value};
        text = next.buffer;
        return next.result;
    }
    QString LastError() const override { return {}; }

    std::deque<Message> queued;
    int reads = 0;
};

// A room that forms its teams, with the action bar made.
void AutoTeamRoom() {
    auto room = std::make_shared<cls_room>();
    room->bAutoHost = 1;
    room->bAutoTeam = 1;
    Catalog().CurRoom = room;
    ProgramWindows().FormOpen.insert(QStringLiteral("frmenterwar"), true);
}

class TessinPumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        TessinPumpCalls calls;
        calls.showNotice = [this](const QString& text) { done_ << QStringLiteral("box ") + text; };
        calls.teamClick = [this](int index) { done_ << QStringLiteral("team %1").arg(index); };
        calls.speedDefault = [this] { done_ << QStringLiteral("speed default"); };
        calls.speedUp = [this] { done_ << QStringLiteral("speed up"); };
        calls.speedDown = [this] { done_ << QStringLiteral("speed down"); };
        calls.startRecord = [this] { done_ << QStringLiteral("record"); };
        InstallTessinPump(link_, std::move(calls));
    }
    void TearDown() override {
        SetTessinMessageReader(nullptr);
        Reset();
    }
    static void Reset() {
        TessinMsgCount() = 0;
        GameStart() = {};
        Catalog() = {};
        ProgramWindows().FormOpen.clear();
    }
    // The message arrives: the library queues it and calls back.
    void Arrive(int32_t type, int32_t value, const QByteArray& buffer = {}, int32_t result = 1) {
        link_.queued.push_back({result, type, value, buffer});
        TessinMsgArrived();
    }
    QueuedGameLink link_;
    QStringList done_;
};

TEST_F(TessinPumpTest, MessagesArrivingBetweenTicksAreTakenOneATick) {
    Arrive(2, 0, platform::ToGbk(QStringLiteral("第一条")));
    Arrive(2, 0, platform::ToGbk(QStringLiteral("第二条")));
    DealTessinMsg();
    EXPECT_EQ(done_, QStringList{"box 第一条"});
    EXPECT_EQ(TessinMsgCount().load(), 1);
    DealTessinMsg();
    DealTessinMsg();
    EXPECT_EQ(done_, (QStringList{"box 第一条", "box 第二条"}));
    EXPECT_EQ(link_.reads, 2) << "no read without a waiting message";
}

TEST_F(TessinPumpTest, AnEmptyReadStillLowersTheCount) {
    Arrive(2, 0, platform::ToGbk(QStringLiteral("不该出现")), 0);
    DealTessinMsg();
    EXPECT_EQ(TessinMsgCount().load(), 0);
    EXPECT_TRUE(done_.isEmpty());
    DealTessinMsg();
    EXPECT_EQ(link_.reads, 1);
}

TEST_F(TessinPumpTest, ANoticeShowsItsTextAloneWithoutOuterBlanks) {
    QByteArray buffer = platform::ToGbk(QStringLiteral("  比赛 开始  "));
    buffer.append('\0').append("leftover bytes");
    buffer.append(QByteArray(300, 'x'));
    Arrive(2, 0, buffer);
    DealTessinMsg();
    EXPECT_EQ(done_, QStringList{"box 比赛 开始"});
}

TEST_F(TessinPumpTest, EachTypeAndValueActsOnlyWhereItMay) {
    struct Case {
        const char* what;
        int32_t type;
        int32_t value;
        std::function<void()> setUp;
        QStringList done;
    } const cases[] = {
        {"join the queue", 7, 0, [] { AutoTeamRoom(); }, {"team 2"}},
        {"join while queued", 7, 0, [] { AutoTeamRoom(); GameStart().MatchQueueState = 1; }, {}},
        {"join in a formed match", 7, 0, [] { AutoTeamRoom(); GameStart().MatchQueueState = 2; }, {}},
        {"join before the bar was made", 7, 0,
         [] { AutoTeamRoom(); ProgramWindows().FormOpen.clear(); }, {}},
        {"join where teams are not formed", 7, 0,
         [] { AutoTeamRoom(); Catalog().CurRoom->bAutoTeam = 0; }, {}},
        {"join in no room", 7, 0, [] { AutoTeamRoom(); Catalog().CurRoom.reset(); }, {}},
        {"leave whatever the state", 7, 1, [] { AutoTeamRoom(); GameStart().MatchQueueState = 2; }, {"team 3"}},
        {"leave while not queued", 7, 1, [] { AutoTeamRoom(); }, {"team 3"}},
        {"leave where hosts are not formed", 7, 1,
         [] { AutoTeamRoom(); Catalog().CurRoom->bAutoHost = 0; }, {}},
        {"queue value 2", 7, 2, [] { AutoTeamRoom(); }, {}},
        {"normal speed", 8, 0, nullptr, {"speed default"}},
        {"faster", 8, 1, nullptr, {"speed up"}},
        {"slower", 8, 2, nullptr, {"speed down"}},
        {"speed 3", 8, 3, nullptr, {}},
        {"record", 10, 0, nullptr, {"record"}},
        {"record 1", 10, 1, nullptr, {}},
        {"type 3", 3, 0, nullptr, {}},
        {"type 4", 4, 0, nullptr, {}},
        {"type 5", 5, 0, nullptr, {}},
        {"type 6", 6, 0, nullptr, {}},
        {"type 9", 9, 0, nullptr, {}},
        {"type 11", 11, 0, nullptr, {}},
    };
    for (const Case& c : cases) {
        Reset();
        done_.clear();
        if (c.setUp) c.setUp();
        Arrive(c.type, c.value);
        DealTessinMsg();
        EXPECT_EQ(done_, c.done) << c.what;
        EXPECT_EQ(TessinMsgCount().load(), 0) << c.what;
    }
}

}  // namespace
}  // namespace korvath
