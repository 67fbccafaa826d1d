#include "client/social/SocialForms.h"

#include "client/shellmain/FormCalls.h"
#include "client/shellmain/FormLoading.h"

#include <QMetaObject>

namespace korvath {

void frmFriend::Display() {
    if (LoadForm(QStringLiteral("frmfriend"))) CallForm("frmfriend", "Display");
}
void frmFriend::ShutDown() { CallForm("frmfriend", "ShutDown"); }
bool frmFriend::Visible() { return FormVisible("frmfriend"); }
bool frmFriend::OutsideMain() {
    bool outside = false;
    QObject* form = LoadedForm("frmfriend");
    return form && QMetaObject::invokeMethod(form, "OutsideMain", Qt::DirectConnection, Q_RETURN_ARG(bool, outside)) &&
           outside;
}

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
