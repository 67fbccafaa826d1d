/*
 * Decides what the war-team window's buttons, menu and rows may do, using the war-team record and
 * the user's own nickname and chat id. Actions that concern the team check leadership first, then
 * either send a request or open a question box whose tag names the action. Nothing here writes to
 * the record, so a permission or a membership looks unchanged until a reply has been handled.
 */
#include "client/social/WarTeamWindowRules.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/ChatFormFinder.h"
#include "client/social/ChatForms.h"
#include "client/social/MyWarTeam.h"
#include "client/social/TextLimits.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {
namespace {

constexpr int kInviteSearch = 3;
constexpr int kLongestName = 16;  // characters, and bytes of the server's name field
constexpr int kRightButton = 2;

void WarTeamWindowRulesNotice(const QString& text, const QString& tag = QString()) { MessageBox(text, 101, 2, tag); }

const QString& MyNickName() { return ShellMain().MyInfo.nickName; }

}  // namespace

bool IsWarTeamLeader() { return MyWarTeam().LeaderName == MyNickName(); }

std::array<QString, 4> WarTeamInfoTexts() {
    const WarTeamInfo& team = MyWarTeam();
    return {team.TeamName, QString::number(team.InfoValue1),
            QString::number(team.InfoValue2) + QLatin1Char('/') + QString::number(team.InfoValue3),
            QString::number(team.InfoValue4)};
}

void AskForWarTeamMembers() {
    const WarTeamInfo& team = MyWarTeam();
    if (team.TeamId < 1) return;
    const UserInfo& me = ShellMain().MyInfo;
    SendMsg_116(me.chatId, team.ServerTeamId);
    // Members are numbered from 1 here; a position for which Member gives null is passed over.
    for (int i = 1; i <= team.MemberCount; ++i)
        if (const WarTeamMember* member = team.Member(i)) SendMsg_119(me.chatId, member->Name);
}

void InviteToWarTeam(const QString& typed) {
    const QString name = typed.trimmed();
    if (name.isEmpty()) {
        WarTeamWindowRulesNotice(QStringLiteral("请输入要查找的昵称！"));
        return;
    }
    const int32_t chatId = ShellMain().MyInfo.chatId;
    // Both limits are needed: nine Chinese characters pass the first with 9 but take 18 GBK bytes
    // and fail the second. A chat id of 0 or less means there is no chat login to send under.
    if (chatId > 0 && name.size() <= kLongestName && StrByteLen(name) <= kLongestName)
        SendMsg_109(chatId, kInviteSearch, name);
}

void AskToRemoveWarTeamMember(const QString& key) {
    // Checked before the key, so someone who is not the leader is told so even with no row
    // selected.
    if (!IsWarTeamLeader()) {
        WarTeamWindowRulesNotice(QStringLiteral("对不起你不是队长,不能进行此操作!"));
        return;
    }
    if (key.isEmpty()) return;
    if (key == MyNickName()) {
        WarTeamWindowRulesNotice(QStringLiteral("不能剔除队长!"));
        return;
    }
    const WarTeamMember* member = MyWarTeam().Member(ReturnIndexInWarTeamByName(key));
    if (!member) return;
    // The number and name as they are now: a change of the list while the
    // question is open does not change whom it removes.
    MessageBox(QStringLiteral("您确定剔除") + member->Name + QStringLiteral("吗？"), 101, 2,
               QStringLiteral("kickmember"), QString(), 0, nullptr,
               QStringList{QString::number(member->UserNo), member->Name});
}

void AskToLeaveWarTeam() {
    if (IsWarTeamLeader()) WarTeamWindowRulesNotice(QStringLiteral("队长不能离开战队!"));
    else WarTeamWindowRulesNotice(QStringLiteral("你确定离开战队吗？"), QStringLiteral("LeaveTeam"));
}

void SwitchBattlePermission(const QString& key) {
    if (!IsWarTeamLeader()) return;
    const WarTeamInfo& team = MyWarTeam();
    for (const WarTeamMember& member : team.Members) {
        if (member.Name != key) continue;
        // Sends the opposite of the value held: 1 asks for 0, anything else asks for 1.
        SendMsg_127(ShellMain().MyInfo.chatId, team.ServerTeamId, member.Name, member.BattleAllowed == 1 ? 0 : 1);
        return;
    }
}

bool PopsWarChatMenu(int button, const QString& key) { return button == kRightButton && key != MyNickName(); }

void OpenWarMemberChat(const QString& name) {
    if (name.isEmpty()) return;
    const int16_t index = FindChatForm(name);
    // An index outside 1 to the form count stands for no window, and nothing opens.
    if (index >= 1 && index <= ChatWindows().ChatFormCount()) DisplayChatForm(index);
}

}  // namespace korvath
