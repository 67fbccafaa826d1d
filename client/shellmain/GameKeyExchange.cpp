#include "client/shellmain/GameKeyExchange.h"

#include "client/catalog/GameTable.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/NumberText.h"
#include "client/shellmain/UserConfig.h"

#include <QStringList>

namespace korvath {
namespace {

// The only layout kind the client writes or accepts.
constexpr int kLayoutKind = 2;
const QString kEnd = QStringLiteral("_End");

}  // namespace

void UpdateClientGameKeyVal(const QString& text) {
    const qsizetype end = text.indexOf(kEnd);
    if (end < 0) return;
    const QStringList parts = text.left(end).split(QLatin1Char('_'));
    if (parts.size() != 3) return;
    const std::optional<int32_t> game = ReadNumber<int32_t>(parts.at(0));
    const std::optional<int32_t> kind = ReadNumber<int32_t>(parts.at(1));
    if (!game || kind != kLayoutKind) return;

    UserConfigState& state = UserConfig();
    UserCfg* user = state.CurrentUser();
    if (!user) return;
    // The first record of the game; a position the file left empty reads as a record of id 0.
    const qsizetype p = state.GameCfgList.FirstWhere([&game](const GameCfg& cfg) { return cfg.id == *game; });
    if (KeyCfg* keys = user->keycode.Write(p)) ReadKeyCfg(parts.at(2), *keys);
}

void UpdateSerGameKeyVal(int32_t gameId, const GameKeyUploadSender& SendMsg_51) {
    const CatalogState& catalog = Catalog();
    if (catalog.CurGameId < 1 || catalog.CurRoomId < 1) return;
    const UserCfg* user = UserConfig().CurrentUser();
    const KeyCfg* keys = user ? user->keycode.at(gameId) : nullptr;
    if (!keys || !SendMsg_51) return;
    const QString text = QString::number(gameId) + QStringLiteral("_2_") + GetKeyStr(*keys) + kEnd;
    SendMsg_51(ShellMain().MyInfo.playerinfo.seat, gameId, text);
}

}  // namespace korvath
