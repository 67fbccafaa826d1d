#include "client/net/tables/GameLinkTables.h"

#include "client/net/MessageTables.h"
#include "client/net/tables/TableRules.h"

namespace korvath {
namespace {

// A refusal: the server's text, shown as it is.
const QString kServerText = QStringLiteral("8;0;");

// One player of the room list (type 5).
const QString kRoomPlayer = QStringLiteral("1;4;1;4;1;1;1;1;1;1;2;16;1;1;");
// One statistics entry (types 1 and 12).
const QString kStatEntry = QStringLiteral("1;1;1;4;1;4;1;4;");
// One host of a room (types 63 to 66).
const QString kHostGroup = QStringLiteral("1;2;2;16;1;4;1;4;1;1;1;1;1;1;1;1;1;1;1;2;2;32;2;16;2;16;");
// Host options (types 65 and 66): a key and its value; key 3 is the password.
const QString kHostOption = QStringLiteral("1;1;1;4;");
// The echoed video entry of types 55 and 56.
const QString kVideoEcho = QStringLiteral("1;2;1;4;1;4;1;4;1;4;1;2;1;4;");
// The commentary entry of types 58 and 59.
const QString kRecordEcho = QStringLiteral("1;2;1;4;1;4;1;4;1;2;");
// A 1;1 result that the client does not read.
const QString kResultOnly = QStringLiteral("1;1;");

// MsgLogin reply: result 1 carries my record, the activity entitlements
// (counted at body bytes 63 and 64) and the statistics (counted by the byte
// after the last entitlement); result 4 the server's text.
std::optional<QString> LoginReply(const QByteArray& body) {
    const QString result = QStringLiteral("1;1;");
    if (body.isEmpty()) return std::nullopt;
    const int code = static_cast<unsigned char>(body[0]);
    if (code == 4) return result + kServerText;
    if (code != 1) return result;
    const CountedGroup entitlements{QStringLiteral("1;4;1;1;"), 63, 2};
    const std::optional<int> n = ReadCount(body, entitlements);
    if (!n) return std::nullopt;
    // Both groups are repeated as every counted group is: no more often than
    // the body can hold.
    const std::optional<QString> entitlementGroups = RepeatGroup(body, entitlements);
    const std::optional<QString> statGroups = RepeatGroup(body, {kStatEntry, 65 + 5 * *n, 1});
    if (!entitlementGroups || !statGroups) return std::nullopt;
    return result + QStringLiteral("2;16;1;4;1;4;1;4;1;4;1;4;1;4;1;1;1;4;1;4;1;4;1;4;1;4;1;1;1;2;") +
           *entitlementGroups + QStringLiteral("1;1;") + *statGroups;
}

// MsgReserved14 reply: result 0 two ids and a text; result 1 a counted list
// and a text.
std::optional<QString> Reserved14Reply(const QByteArray& body) {
    const QString head = QStringLiteral("1;1;1;1;");
    if (body.isEmpty()) return std::nullopt;
    const int code = static_cast<unsigned char>(body[0]);
    if (code == 0) return head + QStringLiteral("1;4;1;4;8;0;");
    if (code != 1) return head;
    const std::optional<QString> entries = RepeatGroup(body, {QStringLiteral("1;1;1;4;"), 2, 1});
    if (!entries) return std::nullopt;
    return head + QStringLiteral("1;1;") + *entries + kServerText;
}

// MsgHostListUpdate: kind 1 lists removed host ids, kinds 2 and 3 whole hosts,
// N of them (body bytes 3 and 4).
std::optional<QString> HostListUpdate(const QByteArray& body) {
    const QString head = QStringLiteral("1;2;1;1;1;2;");
    if (body.size() < 3) return std::nullopt;
    const int kind = static_cast<unsigned char>(body[2]);
    const QString group = kind == 1 ? QStringLiteral("1;2;") : kind == 2 || kind == 3 ? kHostGroup : QString();
    if (group.isEmpty()) return head;
    const std::optional<QString> entries = RepeatGroup(body, {group, 3, 2});
    if (!entries) return std::nullopt;
    return head + *entries;
}

void RegisterRoomTables(MessageTables& tables) {
    // MsgLogin
    tables.SetSendTable(1, QStringLiteral("96;2;16;2;32;2;16;2;32;"));
    tables.SetReceiveRule(1, LoginReply);
    // MsgEnterRoom
    tables.SetSendTable(2, QStringLiteral("28;2;16;1;4;1;2;1;2;1;4;"));
    tables.SetReceiveRule(2, ResultTable({}, {0, 127}, {QStringLiteral("1;1;2;16;16;4;1;2;16;4;1;2;")},
                                         {QStringLiteral("1;1;8;0;")}));
    // MsgLeaveRoom
    tables.SetSendTable(4, QStringLiteral("8;1;4;1;2;1;2;"));
    // MsgRoomPlayers: the table of type 4 out, nothing sends it.
    tables.SetSendTable(5, QStringLiteral("8;1;4;1;2;1;2;"));
    tables.SetReceiveRule(5, CountedTable(QStringLiteral("1;2;1;2;1;2;1;2;"), {kRoomPlayer, 6, 2}));
    // MsgRoomChat
    tables.SetSendRule(6, OpenTextTable(5, QStringLiteral("1;4;1;1;8;0;")));
    tables.SetReceiveTable(6, QStringLiteral("1;1;2;16;8;0;"));
    // MsgRoomPlayerInOut: a player who left is only his seat.
    tables.SetReceiveRule(7, ResultTable({}, {1}, {QStringLiteral("1;1;1;4;1;4;1;1;1;1;1;1;2;16;")},
                                         {QStringLiteral("1;1;1;4;")}));
    // MsgRoomRejoin (10) has no table either way: nothing goes out.
    // MsgUserInfo
    tables.SetReceiveTable(11, QStringLiteral("1;4;1;4;1;4;1;4;1;4;1;4;1;1;1;4;1;4;1;4;1;4;1;4;"));
    // MsgGameStats
    tables.SetReceiveRule(12, CountedTable(QStringLiteral("1;4;1;1;1;1;"), {kStatEntry, 5, 1}));
    // MsgReserved14
    tables.SetSendTable(14, QStringLiteral("10;1;4;1;4;1;1;1;1;"));
    tables.SetReceiveRule(14, Reserved14Reply);
    // MsgRoomKeepAlive
    tables.SetSendTable(29, QStringLiteral("2;1;2;"));
    tables.SetReceiveTable(29, QStringLiteral("1;2;"));
}

void RegisterMatchTables(MessageTables& tables) {
    // MsgMatchTeam
    tables.SetReceiveRule(40, CountedTable(QStringLiteral("1;1;1;1;1;1;"),
                                           {QStringLiteral("1;1;1;1;1;2;1;4;2;16;1;4;1;1;1;1;1;1;1;4;"), 2, 1}));
    // MsgMatchTeamMember: a member who left is only his slot.
    tables.SetReceiveRule(41, CodeTable(QStringLiteral("1;1;1;1;1;1;1;2;"), 1, {0},
                                        {QStringLiteral("1;4;2;16;1;4;1;1;1;1;1;1;1;4;")}));
    // MsgMatchQueue
    tables.SetSendTable(42, QStringLiteral("3;1;2;1;1;"));
    tables.SetReceiveRule(42, CodeTable({}, 1, {0}, {QStringLiteral("1;1;1;1;1;1;1;1;")}, {QStringLiteral("1;1;1;1;8;0;")}));
    // MsgMatchQueueProgress
    tables.SetReceiveTable(43, QStringLiteral("1;1;1;1;"));
    // MsgTeamerState: nothing sends it.
    tables.SetSendTable(44, QStringLiteral("8;1;2;1;1;1;4;1;1;"));
    tables.SetReceiveTable(44, QStringLiteral("1;1;1;1;"));
    // MsgMatchWait: nothing sends it.
    tables.SetSendTable(45, QStringLiteral("7;1;2;1;4;1;1;"));
    tables.SetReceiveRule(45, ResultTable(kResultOnly, {0}, {kServerText}));
    // MsgMatchTeamRequest
    tables.SetSendTable(46, QStringLiteral("7;1;2;1;1;1;4;"));
    tables.SetReceiveRule(46, ResultTable(kResultOnly, {2}, {kServerText}));
    // MsgMatchResult: nothing sends it.
    tables.SetSendTable(47, QStringLiteral("22;1;2;1;4;2;16;"));
    tables.SetReceiveRule(47, ResultTable(kResultOnly, {2}, {kServerText}));
    // MsgMatchLeave
    tables.SetSendTable(48, QStringLiteral("2;1;2;"));
    tables.SetReceiveRule(48, ResultTable(kResultOnly, {2}, {kServerText}));
    // MsgWarTeamBattle
    tables.SetReceiveRule(49, CountedTable(QStringLiteral("1;1;1;1;1;1;"),
                                           {QStringLiteral("1;1;1;4;2;16;1;4;1;1;1;1;1;1;1;4;1;1;"), 2, 1}));
    // MsgGameKey
    tables.SetSendTable(50, QStringLiteral("6;1;2;1;4;"));
    tables.SetReceiveRule(50, ResultTable(kResultOnly, {1}, {QStringLiteral("1;4;8;0;")}));
    // MsgGameKeyUpload
    tables.SetSendRule(51, OpenTextTable(6, QStringLiteral("1;2;1;4;8;0;")));
    tables.SetReceiveTable(51, kResultOnly);
    // MsgTips
    tables.SetReceiveTable(52, QStringLiteral("1;1;1;4;8;0;"));
    // MsgRegroup
    tables.SetSendTable(53, QStringLiteral("3;1;2;1;1;"));
    tables.SetReceiveTable(53, kResultOnly);
    // MsgReserved54: nothing sends it, nothing handles it.
    tables.SetSendTable(54, QStringLiteral("6;1;2;1;1;1;1;1;1;1;1;"));
    tables.SetReceiveRule(54, CodeTable(QStringLiteral("1;1;1;1;"), 1, {0}, {kServerText}, {QStringLiteral("1;1;1;1;")}));
}

void RegisterHostTables(MessageTables& tables) {
    // MsgVideoSession (over the video link)
    tables.SetSendTable(55, QStringLiteral("26;1;2;1;2;1;4;1;4;1;4;1;4;1;2;1;4;"));
    tables.SetReceiveTable(55, kVideoEcho);
    // MsgVideoFinished: the table of type 59 out, nothing sends it.
    tables.SetSendTable(56, QStringLiteral("18;1;2;1;2;1;4;1;4;1;4;1;2;"));
    tables.SetReceiveTable(56, kVideoEcho);
    // MsgVideoList
    tables.SetSendTable(57, QStringLiteral("5;1;2;1;2;1;1;"));
    tables.SetReceiveRule(57, CountedTable(QStringLiteral("1;1;1;1;"),
                                           {QStringLiteral("1;2;1;4;1;4;1;4;1;1;2;32;1;4;1;1;1;2;1;2;1;1;1;4;1;4;"), 1, 1}));
    // MsgRecordStart (over the video link)
    tables.SetSendTable(58, QStringLiteral("16;1;2;1;2;1;4;1;4;1;4;"));
    tables.SetReceiveTable(58, kRecordEcho);
    // MsgRecordClose (over the video link)
    tables.SetSendTable(59, QStringLiteral("18;1;2;1;2;1;4;1;4;1;4;1;2;"));
    tables.SetReceiveTable(59, kRecordEcho);
    // MsgVideoData (60) is raw on receipt and never sent.
    // MsgAudioData: raw on receipt; its sender frames a byte body instead of
    // using this table.
    tables.SetSendRule(61, OpenTextTable(4, QStringLiteral("1;2;1;2;8;0;")));
    // MsgReserved62: nothing handles it.
    tables.SetReceiveTable(62, QStringLiteral("1;2;1;4;1;4;1;4;1;4;1;4;"));
    // MsgHostList
    tables.SetSendTable(63, QStringLiteral("5;1;2;1;2;1;1;"));
    tables.SetReceiveRule(63, CountedTable(QStringLiteral("1;2;1;1;1;2;"), {kHostGroup, 3, 2}));
    // MsgHostListUpdate
    tables.SetReceiveRule(64, HostListUpdate);
    // MsgCreateHost
    tables.SetSendRule(65, RepeatedSendTable(53, QStringLiteral("1;2;2;16;1;2;2;32;1;1;"), 4, kHostOption, 5));
    tables.SetReceiveRule(65, ResultTable(kResultOnly, {1}, {kHostGroup}, {kServerText}));
    // MsgHostTeam
    tables.SetSendRule(66, RepeatedSendTable(55, QStringLiteral("1;2;1;2;2;16;1;2;2;32;1;1;"), 5, kHostOption, 5));
    tables.SetReceiveRule(66, ResultTable(kResultOnly, {1}, {kHostGroup}, {kServerText}));
    // MsgJoinHost
    tables.SetSendTable(67, QStringLiteral("25;1;2;1;2;2;16;1;1;1;4;"));
    tables.SetReceiveRule(67, ResultTable(QStringLiteral("1;1;1;1;"), {1}, {QStringLiteral("1;2;2;16;")}, {kServerText}));
    // MsgHostSeat
    tables.SetSendTable(68, QStringLiteral("6;1;2;1;2;1;1;1;1;"));
    tables.SetReceiveRule(68, ResultTable(kResultOnly, {1}, {QStringLiteral("1;2;1;1;1;1;")}, {kServerText}));
    // MsgHostReady
    tables.SetSendTable(69, QStringLiteral("6;1;2;1;2;1;1;1;1;"));
    tables.SetReceiveRule(69, ResultTable(kResultOnly, {1}, {QStringLiteral("1;1;1;1;")}, {kServerText}));
    // MsgReserved70: nothing handles it.
    tables.SetReceiveRule(70, CountedTable(QStringLiteral("1;2;"), {QStringLiteral("1;4;1;1;"), 0, 2}));
    // MsgRoomVoice (110) is a byte body both ways: no table.
}

}  // namespace

void RegisterGameLinkTables(MessageTables& tables) {
    RegisterRoomTables(tables);
    RegisterMatchTables(tables);
    RegisterHostTables(tables);
}

}  // namespace korvath
