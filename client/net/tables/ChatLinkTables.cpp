#include "client/net/tables/ChatLinkTables.h"

#include "client/net/MessageTables.h"
#include "client/net/tables/TableRules.h"

namespace korvath {
namespace {

// Send tables that several types share.
const QString kChatIdOnly = QStringLiteral("4;1;4;");                      // 102, 111, 120
const QString kAnswerByName = QStringLiteral("25;1;4;1;4;2;16;1;1;");      // 104, 127
const QString kAboutName = QStringLiteral("20;1;4;2;16;");                 // 105, 119
const QString kMemberAnswer = QStringLiteral("29;1;4;1;4;1;4;2;16;1;1;");  // 115, 117
const QString kNameSearch = QStringLiteral("21;1;4;1;1;2;16;");            // 109 by name, 121
const QString kNumberSearch = QStringLiteral("9;1;4;1;1;1;4;");            // 109 by number

// A result or kind byte and a text: the refusal layout of most replies, and
// the receive table of 122 and 128.
const QString kKindAndText = QStringLiteral("1;1;8;0;");

// Messages that both sides lay out alike: the receive table is the send
// table without its length.
QString WithoutLength(const QString& sendTable) { return sendTable.section(QLatin1Char(';'), 1); }

void RegisterFriendTables(MessageTables& t) {
    // MsgChatLogin: my chat id and the friend list.
    t.SetSendTable(101, QStringLiteral("36;1;4;2;16;2;16;"));
    t.SetReceiveRule(101, ResultTable(QStringLiteral("1;1;"), {1},
                                      {QStringLiteral("1;4;1;2;"), {QStringLiteral("1;4;2;16;2;16;1;4;"), 5, 2}}));

    // MsgChatKeepAlive
    t.SetSendTable(102, kChatIdOnly);
    t.SetReceiveTable(102, QStringLiteral("1;4;"));

    // MsgAddFriend: kind 1 is another user's request.
    t.SetSendTable(103, QStringLiteral("52;1;4;2;16;2;32;"));
    t.SetReceiveRule(103, ResultTable(QString(), {1}, {QStringLiteral("1;1;1;4;2;16;2;32;")},
                                      {QStringLiteral("1;1;2;16;")}));

    // MsgAddFriendReply: only result 1 carries the friend's second name and
    // number; result 5 (also added) does not.
    t.SetSendTable(104, kAnswerByName);
    t.SetReceiveRule(104, ResultTable(QStringLiteral("1;1;1;4;2;16;"), {1}, {QStringLiteral("2;16;1;4;")}));

    // MsgDelFriend
    t.SetSendTable(105, kAboutName);
    t.SetReceiveTable(105, QStringLiteral("1;1;2;16;"));

    // MsgFriendChat: one line of private chat.
    t.SetSendRule(106, OpenTextTable(40, QStringLiteral("1;4;1;4;2;16;2;16;8;0;")));
    t.SetReceiveTable(106, QStringLiteral("1;4;1;4;2;16;2;16;8;0;"));

    // MsgFriendState
    t.SetSendTable(107, QStringLiteral("5;1;4;1;1;"));
    t.SetReceiveTable(107, QStringLiteral("1;1;1;4;2;16;"));

    // MsgFollowFriend
    t.SetSendTable(108, QStringLiteral("24;1;4;1;4;2;16;"));
    t.SetReceiveTable(108, QStringLiteral("1;1;2;16;1;1;1;2;1;2;"));

    // MsgSearchUser: mode 1 searches by number, the others by name; kinds 1
    // and 3 are found users.
    t.SetSendRule(109, [](const QStringList& fields) {
        return fields.value(1).trimmed().toInt() == 1 ? kNumberSearch : kNameSearch;
    });
    t.SetReceiveRule(109, ResultTable(QString(), {1, 3}, {QStringLiteral("1;1;2;16;2;16;1;4;1;1;1;1;")},
                                      {kKindAndText}));
}

void RegisterWarTeamTables(MessageTables& t) {
    // MsgWarTeamInfo: one packet of my war team with its members.
    t.SetSendTable(111, kChatIdOnly);
    t.SetReceiveRule(111, ResultTable(QString(), {1},
                                      {QStringLiteral("1;1;1;1;1;1;1;4;1;4;2;16;2;16;1;1;2;100;1;2;1;2;1;2;1;2;1;4;"),
                                       {QStringLiteral("2;16;1;4;1;4;1;4;"), 144, 2}},
                                      {QStringLiteral("1;1;")}));

    // MsgCreateWarTeam
    t.SetSendTable(112, QStringLiteral("120;1;4;2;16;2;100;"));
    t.SetReceiveRule(112, ResultTable(QString(), {1}, {QStringLiteral("1;1;")}, {kKindAndText}));

    // MsgWarTeamList: one page of the directory.
    t.SetSendTable(113, QStringLiteral("26;1;4;1;4;2;16;1;2;"));
    t.SetReceiveRule(113, ResultTable(QString(), {1},
                                      {QStringLiteral("1;1;1;2;1;2;1;2;"), {QStringLiteral("1;4;2;16;1;1;1;2;2;100;"), 5, 2}},
                                      {kKindAndText}));

    // MsgWarTeamApply: kind 1 is an application to my team.
    t.SetSendTable(114, QStringLiteral("56;1;4;2;16;1;4;2;32;"));
    t.SetReceiveRule(114, ResultTable(QString(), {1}, {QStringLiteral("1;1;1;4;2;16;2;32;")},
                                      {QStringLiteral("1;1;1;4;8;0;")}));

    // MsgWarTeamApplyReply
    t.SetSendTable(115, kMemberAnswer);
    t.SetReceiveTable(115, QStringLiteral("1;1;2;16;2;16;"));

    // MsgWarTeamMembers: state entries of my team's members.
    t.SetSendTable(116, QStringLiteral("8;1;4;1;4;"));
    t.SetReceiveRule(116, CountedTable(QStringLiteral("1;4;1;2;"), {QStringLiteral("1;1;2;16;1;2;"), 4, 2}));

    // MsgWarTeamMemberChange
    t.SetSendTable(117, kMemberAnswer);
    t.SetReceiveRule(117, ResultTable(QString(), {1}, {QStringLiteral("1;1;1;4;1;1;1;1;2;16;1;2;1;4;1;1;")},
                                      {kKindAndText}));

    // MsgWarChat: one line of war-team chat.
    t.SetSendRule(118, OpenTextTable(44, QStringLiteral("1;4;1;4;1;4;2;16;2;16;8;0;")));
    t.SetReceiveTable(118, QStringLiteral("1;4;1;4;1;4;2;16;2;16;8;0;"));

    // MsgWarTeamMemberInfo: a user's player record.
    t.SetSendTable(119, kAboutName);
    t.SetReceiveTable(119, QStringLiteral("2;16;1;4;1;4;1;4;1;4;1;4;1;1;1;4;1;4;1;4;1;4;"));

    // MsgBlackList
    t.SetSendTable(120, kChatIdOnly);
    t.SetReceiveRule(120, CountedTable(QStringLiteral("1;1;"), {QStringLiteral("2;16;"), 0, 1}));

    // MsgBlackListEdit: nothing sends it.
    t.SetSendTable(121, kNameSearch);
    t.SetReceiveTable(121, QStringLiteral("1;1;1;1;2;16;"));

    // MsgWarTeamNotice: nothing sends it.
    t.SetSendTable(122, QStringLiteral("108;1;4;1;4;2;100;"));
    t.SetReceiveTable(122, kKindAndText);

    // MsgTeamInvite: an invitation into my match team, and its answer.
    const QString teamInvite = QStringLiteral("65;1;4;2;16;2;16;1;1;1;4;2;16;1;4;1;4;");
    t.SetSendTable(123, teamInvite);
    t.SetReceiveTable(123, WithoutLength(teamInvite));

    // MsgGmChat: an administrator's line.
    t.SetSendRule(124, OpenTextTable(20, QStringLiteral("1;4;2;16;8;0;")));
    t.SetReceiveTable(124, QStringLiteral("1;4;2;16;8;0;"));

    // MsgWarTeamInvite
    const QString warTeamInvite = QStringLiteral("56;1;4;2;16;2;16;1;4;2;16;");
    t.SetSendTable(125, warTeamInvite);
    t.SetReceiveTable(125, WithoutLength(warTeamInvite));

    // MsgWarTeamInviteReply
    const QString warTeamInviteReply = QStringLiteral("41;1;4;1;1;2;16;1;4;2;16;");
    t.SetSendTable(126, warTeamInviteReply);
    t.SetReceiveTable(126, WithoutLength(warTeamInviteReply));

    // MsgWarTeamRestrict: client to server only.
    t.SetSendTable(127, kAnswerByName);

    // MsgNotice: server to client only.
    t.SetReceiveTable(128, kKindAndText);
}

}  // namespace

void RegisterChatLinkTables(MessageTables& tables) {
    RegisterFriendTables(tables);
    RegisterWarTeamTables(tables);
}

}  // namespace korvath
