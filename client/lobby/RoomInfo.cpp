#include "client/lobby/RoomInfo.h"

#include "client/catalog/GameTable.h"
#include "client/catalog/cls_room.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ShellMainState.h"

#include <cmath>

namespace korvath {
namespace {

constexpr int32_t kTwipsPerPixel = 15;

int32_t Centred(int32_t outer, int32_t innerPixels) {
    return static_cast<int32_t>(std::nearbyint((outer - innerPixels * kTwipsPerPixel) / 2.0));
}

}  // namespace

RoomInfoContent RoomInfoFor(const cls_room& room) {
    RoomInfoContent c;
    c.players = QString::number(room.playerNum) + QLatin1Char('/') + QString::number(room.MaxNum);
    c.mapDes = room.mapDes;
    if (room.rtype != 3) return c;
    if (!room.desc2.isEmpty()) {
        c.descShown = true;
        c.desc = QString(room.desc2).replace(QStringLiteral("||"), QStringLiteral("\r\n"));
    }
    if (room.final == 1 || room.final == 0) {
        c.listShown = true;
        c.listCaption = room.final == 1 ? QStringLiteral("获奖名单") : QStringLiteral("晋级名单");
        c.listTag = room.final == 1 ? QStringLiteral("1") : QStringLiteral("2");
    }
    c.battleShown = true;
    return c;
}

void OpenRoomInfoLink(int16_t index, const QString& tag3, int32_t mainWidth, int32_t mainHeight) {
    const CatalogState& catalog = Catalog();
    if (!catalog.CurRoom || catalog.CurRoomId < 1 || catalog.CurGameId < 1) return;
    const QString act = QString::number(catalog.CurRoom->actIdx);
    QString key;
    QString address;
    QString title;
    int32_t w = 600;
    int32_t h = 420;
    if (index == 3 && tag3 == QLatin1String("1")) {
        key = Deployment().WebUrl(QStringLiteral("/battle/user/win_client.php?jobid="));
        address = key + act;
        title = QStringLiteral("获奖名单");
    } else if (index == 3 && tag3 == QLatin1String("2")) {
        key = Deployment().WebUrl(QStringLiteral("/battle/user/pro_client.php?jobid=val1&userid=val2"));
        address = QString(key)
                      .replace(QStringLiteral("val1"), act)
                      .replace(QStringLiteral("val2"), ShellMain().MyInfo.account);
        title = QStringLiteral("晋级名单");
    } else if (index == 4) {
        key = Deployment().WebUrl(QStringLiteral("/battle/battlelist_c/index2.php?id="));
        address = key + act;
        title = QStringLiteral("对战列表");
        w = 850;
        h = 500;
    } else {
        return;
    }
    if (frmWeb::Tag() == key && frmWeb::Visible()) {
        frmWeb::ShutDown();
        return;
    }
    frmWeb::Display(Centred(mainWidth, w), Centred(mainHeight, h), w, h, address, key, title);
}

}  // namespace korvath
