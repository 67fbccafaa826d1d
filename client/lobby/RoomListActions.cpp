#include "client/lobby/RoomListActions.h"

#include "client/catalog/RoomLookup.h"
#include "client/catalog/RoomRows.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/WebLinkToken.h"
#include "client/support/NumberText.h"

#include <QUrl>
#include <cmath>

namespace korvath {
namespace {

constexpr int32_t kSignUpColumn = 3;
constexpr int32_t kPageWidth = 941;
constexpr int32_t kPageHeight = 560;
constexpr int32_t kTwipsPerPixel = 15;

bool IsWebPage(const QString& url) {
    const QUrl page(url);
    return (page.scheme() == QLatin1String("http") || page.scheme() == QLatin1String("https")) &&
           !page.host().isEmpty();
}

int32_t Centred(int32_t outer, int32_t innerPixels) {
    return static_cast<int32_t>(std::nearbyint((outer - innerPixels * kTwipsPerPixel) / 2.0));
}

}  // namespace

void EnterRoomFromRow(const QString& key, const QString& pingTag) {
    if (key.isEmpty()) return;
    const std::optional<RoomRowKey> room = ReadRoomRowKey(key);
    if (!room) return;
    EnterLeadRoom(room->gameId, room->roomId, ReadNumber<int16_t>(pingTag).value_or(0));
}

void OpenSignUpPage(const QString& key, int32_t index, int32_t mainWidth, int32_t mainHeight) {
    if (index != kSignUpColumn || key.isEmpty()) return;
    const std::optional<RoomRowKey> rowKey = ReadRoomRowKey(key);
    if (!rowKey) return;
    const RoomRef room = FindGameRoom(rowKey->gameId, rowKey->roomId);
    if (!room || room->signWeb.isEmpty()) return;
    const QString tag = QStringLiteral("报名") + QString::number(index);
    if (frmWeb::Tag() == tag && frmWeb::Visible()) {
        frmWeb::ShutDown();
        return;
    }
    if (!IsWebPage(room->signWeb)) return;
    const UserInfo& me = ShellMain().MyInfo;
    frmWeb::Display(Centred(mainWidth, kPageWidth), Centred(mainHeight, kPageHeight), kPageWidth, kPageHeight,
                    WebLinkAddress(room->signWeb, Deployment().webHost, me.account, me.webPwd), tag,
                    QStringLiteral("比赛报名"));
}

}  // namespace korvath
