#include "client/shell/PlayerInfoCard.h"

#include "client/shell/PlayerCacheCalls.h"
#include "client/shellmain/PlayerRecord.h"
#include "client/support/ErrorLog.h"
#include "client/support/InstalledCall.h"

namespace korvath {
namespace {

const QString kUnknown = QStringLiteral("获取不到");

}  // namespace

PlayerInfoCard::PlayerInfoCard(PlayerInfoCardView view, HeadLoader loadHead)
    : view_(std::move(view)), loadHead_(std::move(loadHead)) {}

void PlayerInfoCard::ShowPlayerInfo(int index, int32_t x, int32_t y) {
    const PlayerRecord* player = CallInstalled(PlayerCacheLinks().cachedPlayer, "cachedPlayer", index);
    if (player && index >= 1) {
        caption_ = player->name;
        headId_ = player->headId;
        view_.setTexts(caption_, {player->name, kUnknown, QString::number(player->level), kUnknown});
        view_.setHead(loadHead_ ? loadHead_(player->headId) : nullptr);
    } else {
        WriteLog(QStringLiteral("ShowPlayerInfo  frmPlayerInfo:  no cached player %1").arg(index));
    }
    view_.showAt(QPoint(x, y));
    view_.focus();
}

void PlayerInfoCard::ShowBaseInfo(const QString& name, int32_t x, int32_t y) {
    caption_ = name;
    headId_ = 0;
    view_.setTexts(caption_, {name, QString(), QString(), QString()});
    view_.setHead(nullptr);
    view_.showAt(QPoint(x, y));
}

}  // namespace korvath
