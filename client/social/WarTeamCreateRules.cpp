#include "client/social/WarTeamCreateRules.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/shellmain/ShellMainState.h"
#include "client/social/MyWarTeam.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {
namespace {

constexpr int32_t kNoticeBox = 101;
constexpr int32_t kOkCancel = 2;

}  // namespace

QString WarTeamInfoAsSent(const QString& boxText) {
    return QString(boxText).replace(QLatin1Char('\n'), QLatin1String("\r\n"));
}

int32_t WarTeamInfoBytes(const QString& boxText) { return StrByteLen(WarTeamInfoAsSent(boxText)); }

void CreateWarTeam(const QString& name, const QString& info) {
    if (MyWarTeam().TeamId >= 1) {
        MessageBox(QStringLiteral("您已经有战队了,不能再创建!"), kNoticeBox, kOkCancel, QString());
        return;
    }
    if (name.isEmpty()) return;
    if (StrByteLen(name) > kWarTeamNameBytes) {
        MessageBox(QStringLiteral("战队名称过长，请重新输入！"), kNoticeBox, kOkCancel, QString());
        return;
    }
    SendMsg_112(ShellMain().MyInfo.chatId, name, WarTeamInfoAsSent(info));
}

}  // namespace korvath
