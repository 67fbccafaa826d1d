#include "client/app/BoxActions.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/game/team/Team.h"
#include "client/net/MsgFrame.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/PendingInvite.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

#include <functional>

namespace korvath::test {
namespace {

// What went out on both links, as (type, body) lines, game link first.
class BoxActionsTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        RegisterBoxActions();
        ShellMain().MyInfo.chatId = 5001;
        ShellMain().MyInfo.playerinfo.seat = 7;
        MyWarTeam().TeamId = 31;
        MyWarTeam().ServerTeamId = 4077;
        Hosts().MyHostId = 12;
        Team().MySlot = 3;
        GameSocket().SetState(7);
        ChatSocket().SetState(7);
    }
    void TearDown() override {
        MyWarTeam() = {};
        Hosts() = {};
        Team() = {};
        PendingInvite() = {};
        RoomEntryFixture::TearDown();
    }
    QStringList Sent(const std::function<void()>& act) {
        GameSocket().sent.clear();
        ChatSocket().sent.clear();
        act();
        QStringList lines;
        for (auto* socket : {&GameSocket(), &ChatSocket()}) {
            for (const QByteArray& frame : socket->sent)
                lines << QStringLiteral("%1 %2").arg(static_cast<uint8_t>(frame[4])).arg(QString::fromLatin1(frame.mid(kFrameHeaderSize).toHex(' ')));
        }
        return lines;
    }
};

TEST_F(BoxActionsTest, EachTagSendsWhatItsAnswerMeans) {
    struct Case {
        const char* tag;
        QStringList msg;
        QString amsg;
        QString password;
        std::function<void()> ok;      // the sends OK must make
        std::function<void()> cancel;  // and Cancel (nothing when empty)
    };
    const QString name = QStringLiteral("玩家乙");
    const QStringList invite{"a", "b", "老虎队", "66", "好队伍"};
    const Case cases[] = {
        {"AllowInTeam", {"889", name}, {}, {}, [&] { SendMsg_115(5001, 889, 31, name, 1); },
         [&] { SendMsg_115(5001, 889, 31, name, 2); }},
        {"enterwarteam", invite, {}, {}, [&] { SendMsg_126(5001, 1, invite[2], 66, invite[4]); },
         [&] { SendMsg_126(5001, 2, invite[2], 66, invite[4]); }},
        {"kickmember", {"890", name}, {}, {}, [&] { SendMsg_117(5001, 4077, 890, name, 2); }, {}},
        {"LeaveTeam", {}, {}, {}, [] { SendMsg_117(5001, 4077, 0, QString(), 1); }, {}},
        {"addfriend", {}, name, {}, [&] { SendMsg_103(5001, name, QStringLiteral("你好!")); }, {}},
        {"DelFriend", {}, name, {}, [&] { SendMsg_105(5001, name); }, {}},
        {"regroup", {}, {}, {}, [] { SendMsg_53(7, 1); }, {}},
        {"frmHostTeam", {}, {}, {}, [] { SendMsg_69(7, 12, 3, 3); }, {}},
        {"inputPsw", {}, "12;abc", "345", [] { SendMsg_67(7, 12, QStringLiteral("abc"), 1, 345); }, {}},
        {"inputPsw", {}, "12;abc", "", [] { SendMsg_67(7, 12, QStringLiteral("abc"), 1, 0); }, {}},
        {"inputPsw", {}, "12abc", "345", [] {}, {}},
        // Host ids above 32767, and names holding ";", are carried whole.
        {"inputPsw", {}, "40000;a;b", "345", [] { SendMsg_67(7, 40000, QStringLiteral("a;b"), 1, 345); }, {}},
    };
    for (const Case& c : cases) {
        const QString tag = QLatin1String(c.tag);
        const QStringList expected = Sent(c.ok);
        for (int16_t result : {0, 1, 2}) {
            MsgBoxAnswer a;
            a.result = result;
            a.Tag = tag;
            a.amsg = c.amsg;
            a.Msg = c.msg;
            a.password = c.password;
            const QStringList want = result == 0 ? expected : c.cancel ? Sent(c.cancel) : QStringList();
            EXPECT_EQ(Sent([&] { RunMsgBoxAction(a); }), want) << c.tag << " result " << result;
        }
    }
    // A chat id goes back with the bits it came with: my chat id 5001, the
    // applicant's, team 31, "玩家乙" in 16 bytes, then OK (1) or not (2).
    const QString applyReply = QStringLiteral("115 89 13 00 00 ff ff ff ff 1f 00 00 00 cd e6 bc d2 d2 d2 00") +
                               QStringLiteral(" 20").repeated(9);
    for (int16_t result : {0, 1, 2}) {
        MsgBoxAnswer a;
        a.result = result;
        a.Tag = QStringLiteral("AllowInTeam");
        a.Msg = QStringList{QStringLiteral("4294967295"), name};
        EXPECT_EQ(Sent([&] { RunMsgBoxAction(a); }).join(QLatin1Char('|')).toStdString(),
                  (applyReply + (result == 0 ? " 01" : " 02")).toStdString())
            << result;
    }
    EXPECT_EQ(Sent([] { SendMsg_69(7, 12, 3, 3); }), QStringList{QStringLiteral("69 07 00 0c 00 03 03")});
    EXPECT_EQ(Sent([] { SendMsg_67(7, 40000, QStringLiteral("a;b"), 1, 345); }),
              QStringList{QStringLiteral("67 07 00 40 9c 61 3b 62 00 ") + QStringLiteral("20 ").repeated(12) +
                          QStringLiteral("01 59 01 00 00")});
}

// The add-friend answer belongs to the friend replies, which register it at
// start; the box actions registered later must not replace it.
TEST_F(BoxActionsTest, TheAddFriendAnswerIsTheFriendRepliesOwn) {
    int answered = 0;
    SetMsgBoxAction(QStringLiteral("allowaddfriend"), [&](const MsgBoxAnswer&) { ++answered; }, nullptr);
    RegisterBoxActions();
    MsgBoxAnswer a;
    a.Tag = QStringLiteral("allowaddfriend");
    a.Msg = QStringList{QStringLiteral("4294967295"), QStringLiteral("A")};
    EXPECT_TRUE(Sent([&] { RunMsgBoxAction(a); }).isEmpty());
    EXPECT_EQ(answered, 1);
}

TEST_F(BoxActionsTest, APayloadOfTheWrongShapeSendsNothing) {
    const std::pair<const char*, QStringList> cases[] = {
        {"AllowInTeam", {"889"}}, {"AllowInTeam", {"889", "a", "b"}}, {"AllowInTeam", {}},
        {"enterwarteam", {"a", "b", "c", "d"}}, {"kickmember", {"1"}}};
    for (const auto& [tag, msg] : cases) {
        for (int16_t result : {0, 1}) {
            MsgBoxAnswer a;
            a.result = result;
            a.Tag = QLatin1String(tag);
            a.Msg = msg;
            EXPECT_TRUE(Sent([&] { RunMsgBoxAction(a); }).isEmpty()) << tag;
        }
    }
}

// A friend's party invitation: (chat id, inviter, me, kind, room, room
// server, code, game).
MsgBoxAnswer PartyInvite(int16_t result, const QString& room, const QString& server) {
    MsgBoxAnswer a;
    a.result = result;
    a.Tag = QStringLiteral("friendTeam");
    a.Msg = QStringList{"7788", "邀请人", "测试员一号", "1", room, server, "77", "1"};
    return a;
}

TEST_F(BoxActionsTest, AnAcceptedPartyInviteAgreesAndUsesItsCodeInTheFriendsRoom) {
    const QStringList agreed{"5001", "邀请人", "测试员一号", "3", "1", "127.0.0.1", "77", "1"};
    const QString agreement = Sent([&] { SendMsg_123(agreed); }).value(0);
    const struct {
        uint8_t partyRole;
        QStringList sent;
    } cases[] = {
        {0, {agreement, "46 07 00 02 4d 00 00 00"}},
        // A party the user is in is left first, with his slot's member id.
        {1, {agreement, "46 07 00 03 37 00 00 00", "46 07 00 02 4d 00 00 00"}},
    };
    for (const auto& c : cases) {
        EnterDirectly(1);
        Team().MyPartyRole = c.partyRole;
        Team().TeamSlots[3].teamId = 55;
        // Game link first, so the chat line goes to the front as it was sent.
        QStringList sent = Sent([] { RunMsgBoxAction(PartyInvite(0, "1", "127.0.0.1")); });
        sent.move(sent.size() - 1, 0);
        EXPECT_EQ(sent, c.sent) << int{c.partyRole};
        EXPECT_EQ(PendingInvite().PendingInviteCode, 0u);
    }
}

TEST_F(BoxActionsTest, AnInviteToAnotherRoomWaitsForThatRoomsEntry) {
    // In no room: the friend's room is entered and the code waits for it.
    QStringList sent = Sent([] { RunMsgBoxAction(PartyInvite(0, "2", "127.0.0.3")); });
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(QStringLiteral("123 ")));
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].mmType, 1);
    EXPECT_EQ(Catalog().EnterRoomId, 2);
    EXPECT_EQ(PendingInvite().PendingInviteCode, 77u);
    EXPECT_EQ(PendingInvite().gameId, 1);
    EXPECT_EQ(PendingInvite().roomId, 2);

    // In another room: the change is asked about and the code waits too.
    PendingInvite() = {};
    EnterDirectly(1);
    boxes_.clear();
    sent = Sent([] { RunMsgBoxAction(PartyInvite(0, "2", "127.0.0.3")); });
    EXPECT_EQ(sent.size(), 1);
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].Tag, QStringLiteral("changeroom"));
    EXPECT_EQ(PendingInvite().PendingInviteCode, 77u);

    // Cancel, close and a payload of another size do nothing.
    PendingInvite() = {};
    boxes_.clear();
    MsgBoxAnswer seven = PartyInvite(0, "2", "127.0.0.3");
    seven.Msg.removeLast();
    for (const MsgBoxAnswer& a : {PartyInvite(1, "2", "127.0.0.3"), PartyInvite(2, "2", "127.0.0.3"), seven})
        EXPECT_TRUE(Sent([&] { RunMsgBoxAction(a); }).isEmpty());
    EXPECT_TRUE(boxes_.isEmpty());
    EXPECT_EQ(PendingInvite().PendingInviteCode, 0u);
}

}  // namespace
}  // namespace korvath::test
