#include "client/social/SocialForms.h"

#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"

namespace korvath {

void frmFriend::Display() {
    if (LoadForm(QStringLiteral("frmfriend"))) CallForm("frmfriend", "Display");
}
void frmFriend::ShutDown() { CallForm("frmfriend", "ShutDown"); }
bool frmFriend::Visible() { return FormVisible("frmfriend"); }

void frmWarTeam::Display() {
    if (LoadForm(QStringLiteral("frmwarteam"))) CallForm("frmwarteam", "Display");
}

void frmWarChat::Display() {
    if (LoadForm(QStringLiteral("frmwarchat"))) CallForm("frmwarchat", "Display");
}

void frmCreateWarTeam::Display() {
    if (LoadForm(QStringLiteral("frmcreatewarteam"))) CallForm("frmcreatewarteam", "Display");
}

}  // namespace korvath
