#include "client/social/WarChatRows.h"

#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"
#include "client/social/MyWarTeam.h"
#include "client/social/WarChatPanel.h"
#include "client/social/WarTeamLine.h"
#include "client/support/ErrorLog.h"

namespace korvath {
namespace {

const QString kFormName = QStringLiteral("frmwarchat");

WarChatPanel*& Panel() {
    static WarChatPanel* panel = nullptr;
    return panel;
}

}  // namespace

void SetWarChatPanel(WarChatPanel* panel) { Panel() = panel; }

WarChatPanel* LoadedWarChatRows() { return Panel(); }

WarChatPanel* WarChatRows() {
    if (!Panel()) LoadForm(kFormName);
    if (!Panel()) WriteLog(QStringLiteral("frmWarChat: no war-team window for its rows"));
    return Panel();
}

void LeaveWarTeam() {
    WarTeamInfo& team = MyWarTeam();
    team.MemberCount = 0;
    team.Members.clear();
    team.TeamId = 0;
    team.ServerTeamId = 0;
    team.TeamName.clear();
    if (WarChatPanel* panel = LoadedWarChatRows()) panel->ClearRows();
    SetWarTeamLine(NoWarTeamText());
}

void frmWarChat::AddWarChatToList() {
    if (WarChatPanel* panel = WarChatRows()) panel->AddWarChatToList();
}

bool frmWarChat::Visible() { return FormVisible("frmwarchat"); }

void frmWarChat::Hide() { CallForm("frmwarchat", "hide"); }

void frmCreateWarTeam::ShutDown() {
    // A dialog never loaded has nothing to shut.
    if (LoadedForm("frmcreatewarteam")) CallForm("frmcreatewarteam", "ShutDown");
}

}  // namespace korvath
