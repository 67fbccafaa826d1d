#include "TeamTrafficFixture.h"
#include "client/game/team/QueueReplies.h"
#include "client/ui/WindowRegistry.h"

namespace teamtest {
namespace {

using korvath::GameStart;
using korvath::Team;

TEST_F(TeamTrafficTest, QueueAnswersMoveTheQueueStateAndAlwaysRefreshTheBar) {
    struct Case {
        QStringList fields;
        uint8_t before;
        uint8_t after;
        int32_t boxKind;  // 0: no box
        const char* link;
    } const cases[] = {
        {{"1", "0", "3", "9"}, 0, 1, 0, ""},
        {{"1", "0", "3", "9"}, 2, 1, 0, ""},
        {{"1", "2", "余额不足，请充值"}, 0, 0, 101, "充值"},
        {{"1", "3", "队列已满"}, 0, 0, 4, ""},
        {{"2", "0", "0", "0"}, 1, 0, 0, ""},
        {{"2", "2", "无法取消排队"}, 1, 1, 101, ""},
        {{"2", "1", "已经取消"}, 1, 1, 0, ""},
        {{"3", "0", "0", "0"}, 1, 1, 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join('|').toStdString());
        GameStart().MatchQueueState = c.before;
        boxes_.clear();
        calls_.clear();
        korvath::RecMsg_42(c.fields);
        EXPECT_EQ(GameStart().MatchQueueState, c.after);
        EXPECT_EQ(calls_, QStringList{"action bar"});
        if (c.boxKind == 0) {
            EXPECT_TRUE(boxes_.empty());
            continue;
        }
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].mmType, c.boxKind);
        EXPECT_EQ(boxes_[0].text, c.fields[2]);
        EXPECT_EQ(boxes_[0].lblCaption, QString::fromUtf8(c.link));
    }
}

TEST_F(TeamTrafficTest, LeavingAFormedMatchReturnsToTheHostListOnlyFromAFormedMatch) {
    korvath::Hosts().MyHostId = 5;
    Team().TeamKind = 2;
    GameStart().MatchQueueState = 1;
    korvath::RecMsg_48({"1"});
    EXPECT_EQ(GameStart().MatchQueueState, 1);
    EXPECT_EQ(Team().TeamKind, 2);
    EXPECT_EQ(calls_, QStringList{"action bar"});

    calls_.clear();
    Team().TeamSlots[3].inUse = true;
    GameStart().MatchQueueState = 2;
    korvath::RecMsg_48({"1"});
    EXPECT_EQ(GameStart().MatchQueueState, 0);
    EXPECT_EQ(Team().TeamKind, 0);
    EXPECT_TRUE(Team().TeamSlots[3].inUse) << "the slots stay until the next team";
    EXPECT_EQ(korvath::Hosts().MyHostId, 0);
    EXPECT_EQ(calls_, (QStringList{"host list slot", "slot menu hidden", "action bar"}));

    korvath::RecMsg_48({"2", "比赛进行中，不能离开"});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("比赛进行中，不能离开"));
    EXPECT_EQ(boxes_[0].mmType, 101);
    EXPECT_EQ(boxes_[0].sType, 2);
}

TEST_F(TeamTrafficTest, NoticesShowTheirBoxesAndOnlyThose) {
    QObject page;
    korvath::ShellMain().CurPage = &page;
    QObject roomPage;
    korvath::ProgramWindows().Forms.insert(QStringLiteral("frmcommon"), &roomPage);
    struct Case {
        void (*handler)(const QStringList&);
        QStringList fields;
        QString text;  // empty: no box
        int32_t kind;
        int32_t buttons;
        QObject* owner;
    } const cases[] = {
        {korvath::RecMsg_45, {"1"}, QStringLiteral("正在进行配队,请稍候..."), 2, 1, &page},
        {korvath::RecMsg_45, {"0", "匹配失败"}, QStringLiteral("匹配失败"), 100, 2, &page},
        {korvath::RecMsg_45, {"2"}, {}, 0, 0, nullptr},
        {korvath::RecMsg_46, {"2", "队伍已满"}, QStringLiteral("队伍已满"), 100, 0, &roomPage},
        {korvath::RecMsg_46, {"1"}, {}, 0, 0, nullptr},
        {korvath::RecMsg_47, {"2", "本场比赛无效"}, QStringLiteral("本场比赛无效"), 101, 2, nullptr},
        {korvath::RecMsg_47, {"1"}, {}, 0, 0, nullptr},
        {korvath::RecMsg_43, {"3", "9"}, {}, 0, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fields.join('|').toStdString());
        boxes_.clear();
        c.handler(c.fields);
        if (c.text.isEmpty()) {
            EXPECT_TRUE(boxes_.empty());
            continue;
        }
        ASSERT_EQ(boxes_.size(), 1u);
        EXPECT_EQ(boxes_[0].text, c.text);
        EXPECT_EQ(boxes_[0].mmType, c.kind);
        EXPECT_EQ(boxes_[0].sType, c.buttons);
        EXPECT_EQ(boxes_[0].frm.data(), c.owner);
        EXPECT_TRUE(boxes_[0].Tag.isEmpty());
    }
    EXPECT_EQ(GameStart().MatchQueueState, 0);
    EXPECT_TRUE(calls_.isEmpty());
    korvath::ShellMain().CurPage = nullptr;
}

TEST_F(TeamTrafficTest, AMissingOpponentAsksToRegroupForSixtySeconds) {
    korvath::RecMsg_53({"1"});
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("由于您的对手没来，点击确定系统将重新为你分配一个对手！"));
    EXPECT_EQ(boxes_[0].mmType, 101);
    EXPECT_EQ(boxes_[0].sType, 2);
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("regroup"));
    EXPECT_EQ(boxes_[0].lTime, 60);
}

}  // namespace
}  // namespace teamtest
