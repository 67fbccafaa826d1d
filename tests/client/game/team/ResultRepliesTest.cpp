#include "RecordingWindows.h"
#include "TeamTrafficFixture.h"
#include "client/game/team/ResultReplies.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/FormLoading.h"
#include "client/shellmain/GameKeyExchange.h"
#include "client/ui/WindowRegistry.h"

#include <QUrlQuery>
#include <QVariant>

namespace teamtest {
namespace {

using korvath::GameStart;
using korvath::Scores;

// The nine fields of a player of message 49.
QStringList Player(int number, const QString& nick, int side, int vip = 0) {
    return {"1", QString::number(number), nick, "3", "12", QString::number(vip), "7", "4294967295", QString::number(side)};
}

QStringList Result49(int notice, int result, const QList<QStringList>& players) {
    QStringList fields{QString::number(notice), QString::number(result), QString::number(players.size())};
    for (const QStringList& player : players) fields << player;
    return fields;
}

class ResultRepliesTest : public TeamTrafficTest {
protected:
    void SetUp() override {
        TeamTrafficTest::SetUp();
        korvath::Deployment().webHost = QStringLiteral("web.test");
        korvath::SetFormLoad(QStringLiteral("frmscore"), [this] { Register("frmscore", &viewer_); });
        korvath::SetFormLoad(QStringLiteral("frmtips"), [this] { Register("frmtips", &tips_); });
        korvath::frmWeb::Reset();
    }
    void TearDown() override {
        korvath::SetFormLoad(QStringLiteral("frmscore"), nullptr);
        korvath::SetFormLoad(QStringLiteral("frmtips"), nullptr);
        korvath::frmWeb::Reset();
        korvath::Deployment() = {};
        TeamTrafficTest::TearDown();
    }
    static void Register(const char* name, QObject* window) {
        korvath::ProgramWindows().FormOpen.insert(QLatin1String(name), true);
        korvath::ProgramWindows().Forms.insert(QLatin1String(name), window);
    }

    ScoreViewerStandIn viewer_;
    TipsStandIn tips_;
};

// The popup web window, loaded under its name, shown by a page and hidden.
class FakeWebWindow : public QObject, public korvath::WebWindow {
public:
    void ShowPage(const korvath::WebPopupRequest&) override { setProperty("visible", true); }
    void HidePage() override { setProperty("visible", false); }
};

TEST_F(ResultRepliesTest, EachResultIsKeptAndTheViewerOpensOnTheNewest) {
    korvath::RecMsg_49(Result49(0, 1, {Player(1001, QStringLiteral("tester_1"), 1, 2),
                                       Player(2002, QStringLiteral("十六个字节的名字"), 2),
                                       Player(3003, QStringLiteral("vip_2"), 2)}));
    korvath::RecMsg_49(Result49(0, 2, {Player(1001, QStringLiteral("tester_1"), 1)}));
    korvath::RecMsg_49(Result49(0, 3, {Player(1001, QStringLiteral("tester_1"), 1)}));
    EXPECT_EQ(Scores().ScoreCount, 3);
    EXPECT_EQ(viewer_.shown, (QStringList{"1", "2", "3"}));
    const korvath::ScoreRecord* first = Scores().At(1);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->result, 1);
    EXPECT_EQ(first->playerCount, 3);
    ASSERT_EQ(first->players.size(), 3);
    const korvath::ScorePlayer expected{1, QStringLiteral("十六个字节的名字"), 2002, 3, 12, 0, 7, -1, 2};
    EXPECT_EQ(first->players[1], expected) << "the eighth value keeps its 32 wire bits";
    EXPECT_EQ(first->players[0].vipLevel, 2);
    EXPECT_EQ(Scores().At(3)->result, 3);

    log_.clear();
    korvath::RecMsg_49(Result49(0, 1, {}));
    EXPECT_EQ(Scores().ScoreCount, 3) << "a result without players is no result";
    EXPECT_EQ(viewer_.shown.size(), 3);
    EXPECT_EQ(log_.size(), 1);
}

TEST_F(ResultRepliesTest, OnlyTheEndOfAFormedMatchLeavesTheQueue) {
    struct Case {
        int notice;
        uint8_t before;
        uint8_t after;
    } const cases[] = {{1, 2, 0}, {1, 1, 1}, {0, 2, 2}};
    for (const Case& c : cases) {
        GameStart().MatchQueueState = c.before;
        korvath::RecMsg_49(Result49(c.notice, 1, {Player(1001, QStringLiteral("tester_1"), 1)}));
        EXPECT_EQ(GameStart().MatchQueueState, c.after) << c.notice << " from " << int{c.before};
    }
}

TEST_F(ResultRepliesTest, ResultsThatDoNotFitAreDropped) {
    QStringList shortResult = Result49(0, 1, {Player(1001, QStringLiteral("tester_1"), 1), Player(2002, QStringLiteral("b"), 2)});
    shortResult.removeLast();
    QStringList badNumber = Result49(0, 1, {Player(1001, QStringLiteral("tester_1"), 1)});
    badNumber[4] = QStringLiteral("4294967296");
    for (const QStringList& fields : {shortResult, badNumber, QStringList{"0", "1"}}) {
        log_.clear();
        korvath::RecMsg_49(fields);
        EXPECT_EQ(Scores().ScoreCount, 0);
        EXPECT_TRUE(viewer_.shown.isEmpty());
        EXPECT_FALSE(log_.isEmpty());
    }
}

TEST_F(ResultRepliesTest, AWarTeamRoomOpensTheTipPageAndASecondResultClosesIt) {
    FakeWebWindow web;
    Register("frmweb", &web);
    room_->roomType = 1;
    room_->actIdx = 900;
    korvath::ProgramWindows().MainWidth = 12000;
    korvath::ProgramWindows().MainHeight = 9001;
    korvath::ShellMain().MyInfo.nickName = QStringLiteral("小明&#val4");
    korvath::MyWarTeam().TeamId = 4321;

    korvath::RecMsg_49(Result49(1, 1, {Player(1001, QStringLiteral("tester_1"), 1)}));
    EXPECT_EQ(Scores().ScoreCount, 1) << "the result is kept in a war-team room too";
    EXPECT_TRUE(viewer_.shown.isEmpty());
    ASSERT_EQ(korvath::frmWeb::Requests().size(), 1);
    const korvath::WebPopupRequest& page = korvath::frmWeb::Requests()[0];
    const QString tipTemplate = QStringLiteral(
        "http://web.test/battle/team/war_tip_client.php?jobid=val1&teamid=val2&nickname=val3&username=val4&uid=val5");
    EXPECT_EQ(page.tag, tipTemplate);
    EXPECT_EQ(page.x, 2062) << "2062.5 halves to even";
    EXPECT_EQ(page.y, 2010) << "2010.5 halves to even";
    EXPECT_EQ(page.w, 525);
    EXPECT_EQ(page.h, 422);
    EXPECT_TRUE(page.title.isEmpty());
    const QUrl url(page.url);
    EXPECT_EQ(url.path(), QStringLiteral("/battle/team/war_tip_client.php"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItems().size(), 5) << page.url.toStdString();
    EXPECT_EQ(query.queryItemValue("jobid"), "900");
    EXPECT_EQ(query.queryItemValue("teamid"), "4321") << "the user's war team";
    EXPECT_EQ(query.queryItemValue("uid"), "1001");
    EXPECT_EQ(platform::FromGbk(QByteArray::fromPercentEncoding(
                  query.queryItemValue("nickname", QUrl::FullyEncoded).toLatin1())),
              QStringLiteral("小明&#val4"));
    EXPECT_FALSE(query.queryItemValue("username").isEmpty());

    korvath::RecMsg_49(Result49(1, 1, {Player(1001, QStringLiteral("tester_1"), 1)}));
    EXPECT_FALSE(korvath::frmWeb::Visible());
    EXPECT_EQ(korvath::frmWeb::Requests().size(), 1);
    EXPECT_EQ(Scores().ScoreCount, 2);
}

TEST_F(ResultRepliesTest, TheTipTemplateIsFilledInOnePass) {
    const QString filled = korvath::FillTipTemplate(QStringLiteral("a=val1&b=val2&c=val9&d=val"),
                                                    {QStringLiteral("val2 x-y_z"), QStringLiteral("中")});
    EXPECT_EQ(filled, QStringLiteral("a=val2%20x-y%5Fz&b=%D6%D0&c=val9&d=val"));
}

TEST_F(ResultRepliesTest, NoticesPickTheirWindowUnlessInAWarTeamRoom) {
    korvath::RecMsg_52({"2", "900", "恭喜你升级了！"});
    korvath::RecMsg_52({"6", "2147483647", "提示"});
    EXPECT_EQ(tips_.shown, (QStringList{"2|900|恭喜你升级了！", "6|2147483647|提示"}));

    log_.clear();
    korvath::RecMsg_52({"1", "4294967295", "太大的活动号"});
    EXPECT_EQ(tips_.shown.size(), 2);
    EXPECT_EQ(log_.size(), 1);

    room_->roomType = 1;
    korvath::RecMsg_52({"2", "900", "战队房间里不显示"});
    EXPECT_EQ(tips_.shown.size(), 2);

    korvath::Catalog().CurRoom.reset();
    korvath::RecMsg_52({"4", "901", "不在房间里"});
    EXPECT_EQ(tips_.shown.last(), QStringLiteral("4|901|不在房间里")) << "no room: the notice still shows";
}

TEST_F(ResultRepliesTest, AStoredLayoutForAKnownGameMarksTheKeysChanged) {
    const std::pair<QStringList, bool> cases[] = {
        {{"0"}, false},
        {{"1", "99", "99_2_1,2_End"}, false},
        {{"1", "1", "1_2_not keys_End"}, true},
    };
    for (const auto& [fields, changed] : cases) {
        GameStart().flgKeyChanged = false;
        korvath::RecMsg_50(fields);
        EXPECT_EQ(GameStart().flgKeyChanged, changed) << fields.join('|').toStdString();
    }
    korvath::RecMsg_51({"1"});
}

}  // namespace
}  // namespace teamtest
