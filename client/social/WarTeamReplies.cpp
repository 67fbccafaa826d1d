/*
 * Turns the chat server's replies 111 to 119 into changes of the war-team record, the directory
 * entries and the windows that show them. Each handler reads its fields by position, and
 * RegisterWarTeamReplies enters them all in the dispatch. The 111 handler builds the team over
 * several packets, with WarTeamInfoAssembling and PacketSeen carrying the progress from call to
 * call, and asks for the member states (116) once the series is complete. The handlers for 116,
 * 117, 118 and 119 look members up by name in that record, so they depend on what 111 stored.
 */
#include "client/social/WarTeamReplies.h"

#include "client/net/NetState.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatIdText.h"
#include "client/social/MyWarTeam.h"
#include "client/social/ReplyFields.h"
#include "client/social/RoomPlayerCacheCalls.h"
#include "client/social/SocialForms.h"
#include "client/social/WarChatPanel.h"
#include "client/social/WarChatRows.h"
#include "client/social/WarTeamAssemblyWatch.h"
#include "client/social/WarTeamDirectoryPage.h"
#include "client/social/WarTeamLine.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "platform/clock/Clock.h"

namespace korvath {
namespace {

constexpr int32_t kChatBox = 101;
constexpr int32_t kOkCancel = 2;
constexpr int kWarTeamRepliesPerPage = 8;
constexpr int kMostDirectoryIndex = 32767;

// Fields of a 111 packet.
constexpr int kHeaderFields = 14;
constexpr int kMemberFields = 4;

void Box(const QString& text) { MessageBox(text, kChatBox, kOkCancel, QString()); }

// Field `index` into `target` when it is there and fits; else the target stays.
template <typename T>
void Assign(T& target, const QStringList& Msg, int index) {
    if (index < Msg.size()) AssignWholeNumber(target, Msg[index]);
}

// A key field (team number, server key) with its 32 wire bits.
void AssignKey(int32_t& target, const QStringList& Msg, int index) {
    // value() gives an empty text past the end of the list, so a short message reaches ReadChatId
    // as an empty field instead of being read out of range.
    if (const std::optional<int32_t> key = ReadChatId(Msg.value(index))) target = *key;
}

// Without a rows panel the notice is dropped; it is not kept for a panel made later.
void Notice(const QString& text) {
    if (WarChatPanel* panel = WarChatRows()) panel->DoWarChatMsg(0, text, false, true, true);
}

void Refresh(const WarTeamMember& member, bool sort) {
    if (WarChatPanel* panel = WarChatRows()) panel->UpdataWarChatToList(member, sort);
}

// Members j = 1 … n of a 111 packet, from field 14 on.
QList<WarTeamMember> PacketMembers(const QStringList& Msg, int n) {
    QList<WarTeamMember> members;
    members.reserve(n);
    for (int j = 0; j < n; ++j) {
        // Counting j from 0, the third member (j = 2) starts at 14 + 4 * 2 = 22: name in field 22,
        // value in 23, number in 24, state bits in 25.
        const int at = kHeaderFields + kMemberFields * j;
        WarTeamMember member;
        member.Name = Msg.value(at);
        Assign(member.Value, Msg, at + 1);
        Assign(member.UserNo, Msg, at + 2);
        Assign(member.StateBits, Msg, at + 3);
        // Bit 0 of the state is the battle permission, whatever the other bits say: state 5 gives
        // 1, state 4 gives 0.
        member.BattleAllowed = static_cast<uint8_t>(member.StateBits & 1);
        members.append(member);
    }
    return members;
}

void TakeInfoValues(WarTeamInfo& team, const QStringList& Msg) {
    Assign(team.InfoValue1, Msg, 10);
    Assign(team.InfoValue2, Msg, 11);
    Assign(team.InfoValue3, Msg, 12);
    Assign(team.InfoValue4, Msg, 13);
}

// The first packet of an assembly: the record restarts from it.
void StartAssembly(WarTeamInfo& team, const QStringList& Msg, const QList<WarTeamMember>& members, int index) {
    WarTeamInfoAssembling() = true;
    team.Members = members;
    team.MemberCount = static_cast<int16_t>(members.size());
    TakeInfoValues(team, Msg);
    // Zeroed first because Assign keeps the old value when the field cannot be read, and the count
    // of an earlier series must not size this one.
    team.PacketCount = 0;
    Assign(team.PacketCount, Msg, 1);
    // Packets are numbered from 1, so there is one slot more than packets: a count of 3 gives
    // slots 0 to 3, and the completeness check passes over slot 0. A negative count still leaves
    // one slot.
    team.PacketSeen = QList<int16_t>(std::max<int>(team.PacketCount, 0) + 1, 0);
    // Marks the packet that opened the series; a number outside the slots, such as -1 for an
    // unreadable one, marks nothing.
    if (index >= 0 && index < team.PacketSeen.size()) team.PacketSeen[index] = 1;
    // Ids, names and the info text are taken only here. Later packets of the series add members
    // and renew the four info values, nothing else.
    AssignKey(team.ServerTeamId, Msg, 3);
    team.LeaderName = Msg.value(5);
    AssignKey(team.TeamId, Msg, 4);
    team.TeamName = Msg.value(6);
    Assign(team.ListValue, Msg, 7);
    team.TeamInfo = Msg.value(8);
}

// A later packet of the assembly under way.
void ContinueAssembly(WarTeamInfo& team, const QStringList& Msg, const QList<WarTeamMember>& members, int index) {
    if (index < 0 || index >= team.PacketSeen.size() || index > team.PacketCount) return;
    // A packet received twice would otherwise append its members a second time.
    if (team.PacketSeen[index] == 1) return;
    if (team.MemberCount + members.size() > WarTeamInfo::kMostMembers) {
        WriteLog(QStringLiteral("RecMsg_111: packet %1 would take the team past %2 members; dropped")
                     .arg(index)
                     .arg(WarTeamInfo::kMostMembers));
        // The packet is left unmarked, so AssemblyComplete stays false and the team is not shown
        // with members missing.
        return;
    }
    team.PacketSeen[index] = 1;
    team.Members.append(members);
    team.MemberCount = static_cast<int16_t>(team.Members.size());
    TakeInfoValues(team, Msg);
}

bool AssemblyComplete(const WarTeamInfo& team) {
    // A packet count of 0 or less skips the loop, so such a team is complete with its first
    // packet.
    for (int k = 1; k <= team.PacketCount; ++k)
        if (k >= team.PacketSeen.size() || team.PacketSeen[k] == 0) return false;
    return true;
}

void AfterPacket(WarTeamInfo& team) {
    if (!AssemblyComplete(team)) return;
    WarTeamInfoAssembling() = false;
    team.PacketSeen.fill(0);
    // A finished series with a team number below 1 means the user has no team: the line says so,
    // and neither rows nor states are asked for.
    if (team.TeamId < 1) {
        SetWarTeamLine(NoWarTeamText());
        return;
    }
    SetWarTeamLine(WarTeamNameText(team.TeamName));
    // The rows are added before the states are requested, since the 116 handler checks for a
    // member's row when his battle bits arrive.
    frmWarChat::AddWarChatToList();
    SendMsg_116(ShellMain().MyInfo.chatId, team.ServerTeamId);
}

// A directory entry of a 113 page, from field 5i - 1 on.
WarTeamInfo DirectoryEntry(const QStringList& Msg, int i) {
    // Four header fields come first, then five for each team: team 1 starts at field 4, team 2 at
    // field 9.
    const int at = 5 * i - 1;
    WarTeamInfo entry;
    AssignKey(entry.TeamId, Msg, at);
    entry.TeamName = Msg.value(at + 1);
    Assign(entry.ListValue, Msg, at + 2);
    Assign(entry.MemberCount, Msg, at + 3);
    entry.TeamInfo = Msg.value(at + 4);
    return entry;
}

}  // namespace

void RecMsg_111(const QStringList& Msg) {
    WarTeamInfo& team = MyWarTeam();
    if (!ReplyResult(Msg, 1)) {
        // A team lost while the chat link was down is not kept; a series
        // under way stays open.
        if (WarTeamInfoAssembling()) SetWarTeamLine(NoWarTeamText());
        else LeaveWarTeam();
        return;
    }
    if (Msg.size() < kHeaderFields) {
        WriteLog(QStringLiteral("RecMsg_111: %1 fields, at least %2 expected").arg(Msg.size()).arg(kHeaderFields));
        return;
    }
    // A missing or unreadable packet number becomes -1, which ContinueAssembly refuses.
    const int index = static_cast<int>(ReplyNumber(Msg, 2).value_or(-1));
    // The limit is one above the member maximum, not the maximum itself, so that an excessive
    // count still fails the check below, while the narrowing to int and the field arithmetic stay
    // in range.
    const int n = static_cast<int>(std::clamp<int64_t>(ReplyNumber(Msg, 9).value_or(0), 0, WarTeamInfo::kMostMembers + 1));
    if (n > WarTeamInfo::kMostMembers || Msg.size() < kHeaderFields + kMemberFields * n) {
        WriteLog(QStringLiteral("RecMsg_111: packet %1 promises %2 members it does not carry; dropped").arg(index).arg(n));
        return;
    }
    const QList<WarTeamMember> members = PacketMembers(Msg, n);
    if (index == 1) WarTeamInfoAssembling() = false;
    if (!WarTeamInfoAssembling()) StartAssembly(team, Msg, members, index);
    else ContinueAssembly(team, Msg, members, index);
    AfterPacket(team);
    // Reported after AfterPacket, when the assembling flag already tells whether the series is
    // finished. Packets dropped by the checks above do not get here.
    WarTeamWatch().PacketArrived(platform::TimeGetTime());
}

void RecMsg_112(const QStringList& Msg) {
    if (ReplyResult(Msg, 1)) {
        frmCreateWarTeam::ShutDown();
        // The creator leads the team. His name is stored before the window is displayed, so
        // IsWarTeamLeader already holds for him then.
        MyWarTeam().LeaderName = ShellMain().MyInfo.nickName;
        frmWarChat::Display();
        Box(QStringLiteral("创建战队成功!"));
        return;
    }
    // On failure field 1 carries the text to show, and the create window is left as it is.
    Box(Msg.value(1));
}

void RecMsg_113(const QStringList& Msg) {
    if (!ReplyResult(Msg, 1)) {
        // Each refusal in this handler ends in this call with zeros, so the directory still gets
        // an outcome for its request.
        UpdataOtherWarTeam(0, 0, 0);
        return;
    }
    const std::optional<int16_t> page = ReadNumber<int16_t>(Msg.value(1));
    const std::optional<int16_t> total = ReadNumber<int16_t>(Msg.value(2));
    const int carried = static_cast<int>(std::max<int64_t>(ReplyNumber(Msg, 3).value_or(0), 0));
    if (!page || !total) {
        WriteLog(QStringLiteral("RecMsg_113: page \"%1\" of \"%2\" does not fit").arg(Msg.value(1), Msg.value(2)));
        UpdataOtherWarTeam(0, 0, 0);
        return;
    }
    int c = carried;
    if (c > kWarTeamRepliesPerPage) {
        WriteLog(QStringLiteral("RecMsg_113: page %1 carries %2 teams; the first %3 are kept").arg(*page).arg(c).arg(kWarTeamRepliesPerPage));
        c = kWarTeamRepliesPerPage;
    }
    // Checked after the cut to eight, so only the kept teams must be present: eight of them need 4
    // + 5 * 8 = 44 fields, even if the message promises more.
    if (Msg.size() < 4 + 5 * c) {
        WriteLog(QStringLiteral("RecMsg_113: page %1 promises %2 teams it does not carry").arg(*page).arg(c));
        UpdataOtherWarTeam(0, 0, 0);
        return;
    }
    // Page 3 starts after (3 - 1) * 8 = 16 entries, so its teams take positions 17 to 24. Page 0
    // counts as the first page.
    const int first = *page <= 1 ? 0 : (*page - 1) * kWarTeamRepliesPerPage;
    // Page 4096 starts after 32760 entries: with 7 teams it ends exactly at 32767 and is stored,
    // with 8 it is refused.
    if (first + c > kMostDirectoryIndex) {
        WriteLog(QStringLiteral("RecMsg_113: page %1 would end past entry %2; not stored").arg(*page).arg(kMostDirectoryIndex));
        UpdataOtherWarTeam(0, 0, 0);
        return;
    }
    // A page far down the directory stores the entries it carries; the
    // positions before it stay empty and hold nothing.
    WarTeamDirectoryEntries& entries = WarTeamDirectory().OtherWarTeam;
    // The first page begins the directory anew; later pages are added to what is already held.
    if (*page == 0 || *page == 1) entries.clear();
    if (*page >= 0) {
        entries.Grow(first + c);
        // The same i counts within the message for the fields and, shifted by first, within the
        // whole directory for the position.
        for (int i = 1; i <= c; ++i) entries.Put(first + i, DirectoryEntry(Msg, i));
    }
    UpdataOtherWarTeam(*page, static_cast<uint8_t>(c), *total);
}

void RecMsg_114(const QStringList& Msg) {
    const std::optional<int64_t> kind = ReplyNumber(Msg, 0);
    // Kind 1 is an application with the applicant's chat id in field 1, his name in field 2 and
    // his message in field 3, hence the four fields required before they are read with [].
    if (kind == 1 && Msg.size() >= 4) {
        QString text = QStringLiteral("【") + Msg[2] + QStringLiteral("】申请加入你的战队！");
        // An applicant who wrote nothing, or only blanks, gets no verification line.
        if (!Msg[3].trimmed().isEmpty()) text += QChar(13) + QStringLiteral("验证信息：") + Msg[3];
        // One question per applicant (his chat id): his application again
        // updates his box on screen or his place in the line.
        MessageBox(text, kChatBox, kOkCancel, QStringLiteral("AllowInTeam"), QString(), 0, nullptr,
                   QStringList{Msg[1], Msg[2]}, QString(), QString(), 0, false, Msg[1]);
    } else if (kind == 2) {
        Box(Msg.value(2));
    }
}

void RecMsg_115(const QStringList& Msg) {
    const QString team = Msg.value(2);
    if (ReplyResult(Msg, 1)) Box(QStringLiteral("加入战队") + team + QStringLiteral("成功！"));
    else Box(QStringLiteral("战队") + team + QStringLiteral("拒绝了您的请求！"));
}

void RecMsg_116(const QStringList& Msg) {
    WarTeamInfo& team = MyWarTeam();
    // An unreadable key gives an empty optional, which differs from any number, so such a report
    // is dropped like one for another team. This is the server key, not the team number that 118
    // compares.
    if (ReadChatId(Msg.value(0)) != team.ServerTeamId) return;
    const int count = static_cast<int>(std::max<int64_t>(ReplyNumber(Msg, 1).value_or(0), 0));
    // Named so that it lives until the handler returns and spans each Refresh in the loop; an
    // unnamed temporary would end on this line.
    const WarChatPanel::Batch batch(LoadedWarChatRows());
    // Entries are triples of kind, name and value from field 2 on: entry 1 takes fields 2 to 4,
    // entry 2 takes 5 to 7. Since 3 * i + 1 is the last field of entry i, a report shorter than
    // its count is applied as far as its entries are whole.
    for (int i = 1; i <= count && 3 * i + 1 < Msg.size(); ++i) {
        const int at = 3 * i - 1;
        WarTeamMember* member = team.Member(ReturnIndexInWarTeamByName(Msg[at + 1]));
        if (!member) continue;
        const std::optional<int64_t> kind = ReplyNumber(Msg, at);
        if (kind == 1) {
            Assign(member->Online, Msg, at + 2);
        } else if (kind == 2) {
            Assign(member->StateBits, Msg, at + 2);
            const WarChatPanel* panel = WarChatRows();
            if (panel && panel->HasRow(member->Name)) {
                if (member->StateBits & 1) {
                    member->BattleAllowed = 1;
                } else {
                    member->BattleAllowed = 0;
                    // Only a report with bit 0 clear is announced; a granted permission changes
                    // the record without a notice.
                    Notice(member->Name + QStringLiteral("被限制出征"));
                }
            }
        } else if (kind == 3) {
            Assign(member->Value, Msg, at + 2);
        }
        // Only a change of the online state asks the panel to sort; battle bits and values update
        // the row alone.
        Refresh(*member, kind == 1);
    }
}

void RecMsg_117(const QStringList& Msg) {
    if (!ReplyResult(Msg, 1)) return;
    WarTeamInfo& team = MyWarTeam();
    const QString name = Msg.value(4);
    const std::optional<int64_t> reason = ReplyNumber(Msg, 3);
    // Field 2 tells joining (1) from leaving; anything else, an unreadable field included, is
    // handled as leaving further down.
    if (ReplyNumber(Msg, 2) == 1) {
        // Index 0 means the name is not in the record. Someone already listed is not added twice,
        // but his welcome is still shown.
        if (ReturnIndexInWarTeamByName(name) == 0) {
            if (team.MemberCount >= WarTeamInfo::kMostMembers) {
                WriteLog(QStringLiteral("RecMsg_117: the team has %1 members; %2 not added").arg(team.MemberCount).arg(name));
                return;
            }
            WarTeamMember member;
            member.Name = name;
            Assign(member.Value, Msg, 5);
            Assign(member.UserNo, Msg, 6);
            Assign(member.StateBits, Msg, 7);
            // A newcomer counts as online and allowed to battle until the states requested below
            // arrive.
            member.Online = 1;
            member.BattleAllowed = 1;
            team.Members.append(member);
            team.MemberCount = static_cast<int16_t>(team.Members.size());
            if (WarChatPanel* panel = WarChatRows()) panel->AddWarChatList(name);
            SendMsg_116(ShellMain().MyInfo.chatId, team.ServerTeamId);
        }
        Notice(name + QStringLiteral("加入战队,大家欢迎！"));
        return;
    }
    // When the user himself is the one gone, the whole team is given up instead of a single row.
    // Reason 1 is his own leaving, 2 his removal by the leader; any other reason shows no box.
    if (name == ShellMain().MyInfo.nickName) {
        LeaveWarTeam();
        if (reason == 1) Box(QStringLiteral("成功离开战队!"));
        else if (reason == 2) Box(QStringLiteral("被队长请出战队！"));
        if (frmWarChat::Visible()) frmWarChat::Hide();
        return;
    }
    const int16_t found = ReturnIndexInWarTeamByName(name);
    if (found == 0) return;
    if (WarChatPanel* panel = WarChatRows()) panel->DelWarChatList(name);
    team.Members.RemoveMember(found);
    // Counted from the list again instead of decremented, so count and list agree after the
    // removal, as they do after a join.
    team.MemberCount = static_cast<int16_t>(team.Members.size());
    if (reason == 1) Notice(name + QStringLiteral("离开战队！"));
    else if (reason == 2) Notice(name + QStringLiteral("被队长请出战队！"));
    else Notice(QString());
}

void RecMsg_118(const QStringList& Msg) {
    const WarTeamInfo& team = MyWarTeam();
    if (team.MemberCount < 1) return;
    const QString text = Msg.value(5);
    // Field 0 equal to 0 reports that the user's own line failed. It is handled before the team
    // and sender checks, so it shows whatever those fields hold.
    if (ReplyNumber(Msg, 0) == 0) {
        if (WarChatPanel* panel = WarChatRows()) panel->DoWarChatMsg(0, text, true, false, false);
        return;
    }
    // Field 2 is compared with the team number here, where 116 uses the server key.
    if (ReadChatId(Msg.value(2)) != team.TeamId) return;
    const QString sender = Msg.value(4);
    const int16_t found = ReturnIndexInWarTeamByName(sender);
    // The panel is given the sender's position in the member list, so a line from a name not in
    // the record is dropped.
    if (found == 0) return;
    if (WarChatPanel* panel = WarChatRows())
        panel->DoWarChatMsg(found, text, sender == ShellMain().MyInfo.nickName, true, false);
}

void RecMsg_119(const QStringList& Msg) {
    // With 11 fields assured, the name and the experience can be read with [] below.
    if (Msg.size() < 11) {
        WriteLog(QStringLiteral("RecMsg_119: %1 fields, 11 expected").arg(Msg.size()));
        return;
    }
    PlayerRecord p;
    p.name = Msg[0];
    Assign(p.headId, Msg, 1);
    Assign(p.number, Msg, 2);
    if (const std::optional<double> exp = WholeNumber(Msg[3])) p.exp = *exp;
    Assign(p.tallyA, Msg, 4);
    Assign(p.tallyB, Msg, 5);
    Assign(p.level, Msg, 6);
    Assign(p.gold, Msg, 7);
    Assign(p.giftMoney, Msg, 8);
    Assign(p.tallyC, Msg, 9);
    Assign(p.tallyD, Msg, 10);
    // The room cache gets the details of any player; only a player who is also in the war team
    // goes on to update the member record.
    CallInstalled(InstalledRoomPlayerCacheCalls().AddPlayer2XRoom, "AddPlayer2XRoom", p);
    WarTeamMember* member = MyWarTeam().Member(ReturnIndexInWarTeamByName(Msg[0]));
    if (!member) return;
    // The member takes four of the same fields: 4 and 5, stored above as tallyA and tallyB, become
    // his left and right pair values.
    Assign(member->Level, Msg, 6);
    Assign(member->PairLeft, Msg, 4);
    Assign(member->PairRight, Msg, 5);
    Assign(member->Exp, Msg, 3);
    Refresh(*member, false);
}

void RegisterWarTeamReplies() {
    ReceiveDispatch& dispatch = Net().dispatch;
    dispatch.RegisterChatHandler(111, &RecMsg_111);
    dispatch.RegisterChatHandler(112, &RecMsg_112);
    dispatch.RegisterChatHandler(113, &RecMsg_113);
    dispatch.RegisterChatHandler(114, &RecMsg_114);
    dispatch.RegisterChatHandler(115, &RecMsg_115);
    dispatch.RegisterChatHandler(116, &RecMsg_116);
    dispatch.RegisterChatHandler(117, &RecMsg_117);
    dispatch.RegisterChatHandler(118, &RecMsg_118);
    dispatch.RegisterChatHandler(119, &RecMsg_119);
}

}  // namespace korvath
