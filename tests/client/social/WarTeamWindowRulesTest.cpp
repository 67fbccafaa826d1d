// What the war-team window's buttons, list and send box do, apart from the
// window: team figures, invitations, removal, leaving, the battle check, the
// member menu's rule, the chat send's rate limit on the fake clock.
#include "WarTeamFixture.h"
#include "client/social/WarChatSend.h"
#include "client/social/WarTeamWindowRules.h"
#include "platform/clock/FakeClock.h"

#include <gtest/gtest.h>

namespace socialtest {
namespace {

using korvath::MyWarTeam;

// The team of the fixture's packet: captain1 leads, me, 小明 (number 903,
// allowed) and 小红 (904, not allowed).
class WarTeamWindowRulesTest : public WarTeamTest {
protected:
    void SetUp() override {
        // The base set-up comes first, because HaveTeam and the checks below work on the state it
        // prepares.
        WarTeamTest::SetUp();
        // A member's second value is his battle permission. Only 小红 gets 0 here, so the battle
        // test has one member to switch off and one to switch on.
        HaveTeam({{QStringLiteral("captain1")}, {kMe}, {QStringLiteral("小明")}, {QStringLiteral("小红"), 0}});
        // The send rule keeps its state between calls, outside this fixture. It is emptied before
        // and after a test, or the time of an earlier send could make a first line count as too
        // fast.
        korvath::WarChatSending() = {};
    }
    void TearDown() override {
        korvath::WarChatSending() = {};
        WarTeamTest::TearDown();
    }
    // Leadership is decided by comparing LeaderName with my own name, so changing this one field
    // is enough and no server message is needed.
    static void IAmLeader() { MyWarTeam().LeaderName = kMe; }
    // The chat-link frames sent since the last call, as "type:hex body".
    QStringList Frames() {
        QStringList frames;
        // Bodies are compared as hex text, so a failed check prints readable bytes instead of raw
        // GBK.
        for (const auto& [type, body] : Sent()) frames << QString::number(type) + QLatin1Char(':') + body.toHex();
        return frames;
    }
    static QString Frame(int type, const QByteArray& body) { return QString::number(type) + QLatin1Char(':') + body.toHex(); }
    // A 16-byte name field: the name, a terminator when there is room, blanks.
    static QByteArray Name16(const QByteArray& gbkName) {
        // A 4-byte name gets a zero and 11 blanks. A name of exactly 16 bytes fills the field and
        // has no terminator. leftJustified does not cut, so a longer name would give a field that
        // is too long.
        return (gbkName.size() < 16 ? gbkName + QByteArray(1, '\0') : gbkName).leftJustified(16, ' ');
    }
    // The body of message 109 mode 3 for `name`.
    static QByteArray Search(const QByteArray& gbkName) { return QByteArray::fromHex("89130000") + QByteArray(1, 3) + Name16(gbkName); }
};

TEST_F(WarTeamWindowRulesTest, TheTeamsFiguresAndTheMembersRowsBeforeTheirDetails) {
    const std::array<QString, 4> expected{QStringLiteral("龙之队"), "5", "6/7", "8"};
    EXPECT_EQ(korvath::WarTeamInfoTexts(), expected);
    for (const RowView& row : WarRows()) {
        // Cells 2 to 4 hold a member's own figures. They read as zeros until the replies to the
        // detail requests arrive.
        EXPECT_EQ(row.cells.mid(2, 3), QStringList({"0", "0/0", "0"})) << row.cells[0].toStdString();
    }
}

// The name is trimmed first, then measured in GBK bytes, not characters: nine Chinese characters
// make 18 bytes and are refused, eight make 16 and go out. A blank name brings a box, while a name
// that is too long or a missing chat link ends without a word. The input hint gets no special
// treatment and is searched for like a name.
TEST_F(WarTeamWindowRulesTest, AnInvitationSearchesForANameTheServerCanTake) {
    IAmLeader();
    struct Case {
        QString typed;
        int32_t chatId;
        QStringList frames;
        QStringList boxes;
    };
    const QString hint = QStringLiteral("请输入用户昵称");
    const Case cases[] = {
        {"", 5001, {}, {QStringLiteral("请输入要查找的昵称！")}},
        {"   ", 5001, {}, {QStringLiteral("请输入要查找的昵称！")}},
        {"abcdefghijklmnopq", 5001, {}, {}},                                  // 17 characters
        {QStringLiteral("九个汉字的长名字啊"), 5001, {}, {}},                   // 9 characters, 18 bytes
        {hint, 5001, {Frame(109, Search(QByteArray::fromHex("c7ebcae4c8ebd3c3bba7eac7b3c6")))}, {}},
        {QStringLiteral(" 八个汉字的长名字 "), 5001,
         {Frame(109, Search(QByteArray::fromHex("b0cbb8f6babad7d6b5c4b3a4c3fbd7d6")))}, {}},
        {"vip", 0, {}, {}},                                                  // chat link not logged in
    };
    for (const Case& c : cases) {
        // The chat id opens the frame in little-endian order: 5001 is 0x1389, hence the bytes 89
        // 13 00 00 in Search.
        korvath::ShellMain().MyInfo.chatId = c.chatId;
        // Boxes pile up over the cases, so they are emptied here. Frames() needs no such step,
        // since it returns what was sent since its last call.
        boxes_.clear();
        korvath::InviteToWarTeam(c.typed);
        EXPECT_EQ(Frames(), c.frames) << c.typed.toStdString();
        EXPECT_EQ(BoxTexts(), c.boxes) << c.typed.toStdString();
    }
}

// Neither action sends anything by itself. A refusal is a plain notice with an empty tag, and a
// permitted action is a question whose tag names what an answer is about. For a removal the
// question also carries the member's number and name.
TEST_F(WarTeamWindowRulesTest, RemovingAndLeavingAskFirstAndOnlyWhereAllowed) {
    struct Case {
        bool leader;
        std::function<void()> action;
        QString text;  // "" for no box
        QString tag;
        QStringList msg;
    };
    // An empty name and a name no longer in the team are passed over without a box, even for the
    // leader. Leaving turns the rule round: the leader is refused and an ordinary member is asked.
    const Case cases[] = {
        {false, [] { korvath::AskToRemoveWarTeamMember(QStringLiteral("小明")); },
         QStringLiteral("对不起你不是队长,不能进行此操作!"), "", {}},
        {true, [] { korvath::AskToRemoveWarTeamMember(kMe); }, QStringLiteral("不能剔除队长!"), "", {}},
        {true, [] { korvath::AskToRemoveWarTeamMember(QString()); }, "", "", {}},
        {true, [] { korvath::AskToRemoveWarTeamMember(QStringLiteral("走了的人")); }, "", "", {}},
        {true, [] { korvath::AskToRemoveWarTeamMember(QStringLiteral("小明")); }, QStringLiteral("您确定剔除小明吗？"),
         "kickmember", {"903", QStringLiteral("小明")}},
        {true, [] { korvath::AskToLeaveWarTeam(); }, QStringLiteral("队长不能离开战队!"), "", {}},
        {false, [] { korvath::AskToLeaveWarTeam(); }, QStringLiteral("你确定离开战队吗？"), "LeaveTeam", {}},
    };
    for (const Case& c : cases) {
        MyWarTeam().LeaderName = c.leader ? kMe : QStringLiteral("captain1");
        boxes_.clear();
        c.action();
        // This must be an ASSERT, because boxes_[0] is read below and a missing box would be an
        // access past the end.
        ASSERT_EQ(boxes_.size(), c.text.isEmpty() ? 0u : 1u) << c.text.toStdString();
        EXPECT_TRUE(Frames().isEmpty()) << "the list changes when the server answers";
        if (c.text.isEmpty()) continue;
        EXPECT_EQ(boxes_[0].text, c.text);
        EXPECT_EQ(boxes_[0].Tag, c.tag);
        // Msg is optional, and value_or makes a box without one equal to a box with an empty list.
        EXPECT_EQ(boxes_[0].Msg.value_or(QStringList()), c.msg) << c.text.toStdString();
        EXPECT_EQ(boxes_[0].mmType, 101);
        EXPECT_EQ(boxes_[0].sType, 2);
    }
}

TEST_F(WarTeamWindowRulesTest, TheBattleCheckAsksTheServerToSwitchIt) {
    // The fixture's leader is captain1, so this call comes from an ordinary member and must send
    // nothing.
    korvath::SwitchBattlePermission(QStringLiteral("小明"));
    EXPECT_TRUE(Frames().isEmpty()) << "only the leader switches";

    IAmLeader();
    // 127: chat id, server key, the name (16 bytes), the new value.
    const auto body = [](const QByteArray& gbkName, char value) {
        return QByteArray::fromHex("89130000ed0f0000") + Name16(gbkName) + QByteArray(1, value);
    };
    // The frame carries the opposite of the member's present value: 小明 has 1, so 0 is asked for,
    // and 小红 has 0, so 1 is. 外人 is not in the team and adds no frame.
    korvath::SwitchBattlePermission(QStringLiteral("小明"));
    korvath::SwitchBattlePermission(QStringLiteral("小红"));
    korvath::SwitchBattlePermission(QStringLiteral("外人"));
    EXPECT_EQ(Frames(), QStringList({Frame(127, body(QByteArray::fromHex("d0a1c3f7"), 0)),
                                     Frame(127, body(QByteArray::fromHex("d0a1baec"), 1))}));
    // Members are counted from 1 in the team's order, so 3 is 小明 and 4 is 小红. Sending the request
    // leaves both values as they were.
    EXPECT_EQ(MyWarTeam().Member(3)->BattleAllowed, 1) << "kept until the state report";
    EXPECT_EQ(MyWarTeam().Member(4)->BattleAllowed, 0);
}

TEST_F(WarTeamWindowRulesTest, TheMemberMenuPopsOnlyForTheRightButtonOnAnotherRow) {
    EXPECT_TRUE(korvath::PopsWarChatMenu(2, QStringLiteral("小明")));
    EXPECT_FALSE(korvath::PopsWarChatMenu(2, kMe));
    EXPECT_FALSE(korvath::PopsWarChatMenu(1, QStringLiteral("小明")));
}

TEST_F(WarTeamWindowRulesTest, ADoubleClickOpensThePlayersChatWindowMineToo) {
    // My own row opens a window here, although the menu refuses it. The empty name opens none, so
    // the two calls together leave one window.
    korvath::OpenWarMemberChat(kMe);
    korvath::OpenWarMemberChat(QString());
    ASSERT_EQ(chats_.size(), 1u);
    EXPECT_EQ(chats_[0]->Tag(), kMe);
    EXPECT_EQ(chats_[0]->displays, 1);
}

TEST_F(WarTeamWindowRulesTest, AskingForTheMembersSendsTheStatesThenEachMembersDetails) {
    korvath::AskForWarTeamMembers();
    const auto sent = Sent();
    // One state request and four detail requests make five. The ASSERT protects the indexes 0 to 4
    // used below.
    ASSERT_EQ(sent.size(), 5);
    EXPECT_EQ(sent[0], std::make_pair(116, QByteArray::fromHex("89130000ed0f0000")));
    // Each member by name, in the team's order: captain1, me, 小明, 小红.
    const QStringList asked{Frame(119, QByteArray::fromHex("89130000") + Name16("captain1")),
                            Frame(119, QByteArray::fromHex("89130000") + Name16(QByteArray::fromHex("b2e2cad4cde6bcd2d2bb"))),
                            Frame(119, QByteArray::fromHex("89130000") + Name16(QByteArray::fromHex("d0a1c3f7"))),
                            Frame(119, QByteArray::fromHex("89130000") + Name16(QByteArray::fromHex("d0a1baec")))};
    QStringList frames;
    for (int i = 1; i < 5; ++i) frames << Frame(sent[i].first, sent[i].second);
    EXPECT_EQ(frames, asked);

    korvath::LeaveWarTeam();
    korvath::AskForWarTeamMembers();
    // This covers both calls above, so leaving the team locally sends no frame either.
    EXPECT_TRUE(Sent().isEmpty()) << "no team, nothing asked";
}

// Elapsed time has to be taken as an unsigned 32-bit difference. From tick 4294967000 the counter
// passes 4294967296 and starts again at 0, so tick 703 is 999 ms later and refused, and tick 704
// is 1000 ms later and allowed.
TEST_F(WarTeamWindowRulesTest, TheSendRuleLimitsOneLineASecondAcrossTheTicksWrap) {
    platform::FakeClock clock(0);
    struct Step {
        uint32_t tick;
        QString typed;
        bool sent;
        bool tooFast;
    };
    // The steps share one send state, so their order matters. A refused line does not restart the
    // second: the one at 999 is refused, yet the one at 1000 goes out, measured from the line sent
    // at 0.
    const Step steps[] = {
        {0, "   ", false, false},          // blanks: nothing, and no count
        {0, QStringLiteral("第一句"), true, false},  // the first line is free, even at tick 0
        {999, QStringLiteral("太快"), false, true},
        {1000, QStringLiteral("第二句"), true, false},
        {4294967000u, QStringLiteral("第三句"), true, false},
        {703, QStringLiteral("跨过回绕太快"), false, true},
        {704, QStringLiteral("跨过回绕"), true, false},
    };
    for (const Step& s : steps) {
        clock.SetTick(s.tick);
        // The window's text is emptied so that Text() shows what this step alone wrote. A sent
        // line writes nothing there itself.
        warChat_.pieces.clear();
        warChat_.draft = s.typed;
        korvath::SendWarChatTalkMsg(s.typed, warPanel_);
        EXPECT_EQ(SentOf(118).size(), s.sent ? 1 : 0) << s.tick;
        EXPECT_EQ(warChat_.Text(), s.tooFast ? QStringLiteral("\r\n您说话的速度太快\r\n") : QString()) << s.tick;
        // A line refused for speed empties the draft, while blanks and a sent line leave it in
        // place.
        EXPECT_EQ(warChat_.draft.isEmpty(), s.tooFast) << "a sent text stays until its echo; " << s.tick;
    }
}

TEST_F(WarTeamWindowRulesTest, ALongLineGoesOutCutAndEnterOrAltSSend) {
    platform::FakeClock clock(0);
    korvath::SendWarChatTalkMsg(QString(250, QLatin1Char('x')), warPanel_);
    const QList<QByteArray> sent = SentOf(118);
    ASSERT_EQ(sent.size(), 1);
    // chat id, key, number, name (16), nickname (16), then the text.
    EXPECT_EQ(sent[0].mid(4 + 4 + 4 + 16 + 16), QByteArray(200, 'x'));

    struct Key {
        int shift, code;
        bool sends;
    };
    // Enter sends with each shift state listed. S sends when the state is exactly 4; 6, which is 4
    // with 2 added, is refused, so testing the one bit would not be enough.
    const Key keys[] = {{0, 13, true}, {1, 13, true}, {2, 13, true}, {4, 13, true}, {4, 83, true},
                        {0, 83, false}, {6, 83, false}, {2, 83, false}, {4, 84, false}};
    for (const Key& k : keys) EXPECT_EQ(korvath::IsWarChatSendKey(k.shift, k.code), k.sends) << k.shift << "/" << k.code;
}

}  // namespace
}  // namespace socialtest
