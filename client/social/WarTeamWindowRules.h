#pragma once

#include <QString>
#include <array>

namespace korvath {

// What the window of the user's war team does apart from its widgets. Every
// action only sends or asks: the list and the record change when the chat
// server answers.

// Whether the user leads his war team: the leader's name is his nickname,
// compared exactly. Asked anew at each action.
bool IsWarTeamLeader();

// The four team labels: name, matches played, wins "/" losses, points.
std::array<QString, 4> WarTeamInfoTexts();

// What the window asks for each time it shows: the members' states (116),
// then each member's details (119) in member order. Nothing without a team
// (a team just created has no record yet).
void AskForWarTeamMembers();

// The invite button with the invite box's text: without blanks around,
// empty gives "请输入要查找的昵称！"; a name the chat server could take (at
// most 16 characters and 16 GBK bytes, a cut one would find someone else)
// is searched for as an invitation (109 mode 3) while the chat link is
// logged in; anything else sends nothing.
void InviteToWarTeam(const QString& typed);

// Removing the member of row `key` (the remove button and the member
// menu): only the leader, never himself; asks "您确定剔除…吗？" ("kickmember")
// with the member's number and name as they are at the click.
void AskToRemoveWarTeamMember(const QString& key);

// The leave button: the leader cannot leave; anyone else is asked
// "你确定离开战队吗？" ("LeaveTeam").
void AskToLeaveWarTeam();

// A click on the battle check of row `key`: the leader asks the chat server
// to switch that member's permission (127 with the new value); the check
// changes when the server's state report arrives.
void SwitchBattlePermission(const QString& key);

// Whether a press on row `key` pops the member menu: the right button (2)
// on another member's row.
bool PopsWarChatMenu(int button, const QString& key);

// A double click on a row named `name`: that player's private chat window,
// made when there is none (the user's own name included).
void OpenWarMemberChat(const QString& name);

}  // namespace korvath
