#include "client/catalog/pingapi/PingService.h"

#include "client/catalog/GameTable.h"
#include "client/support/ErrorLog.h"

#include <utility>

namespace korvath {
namespace {

std::function<void()>& RoomInfoRefresh() {
    static std::function<void()> refresh;
    return refresh;
}

}  // namespace

void SetRoomInfoRefresh(std::function<void()> refresh) { RoomInfoRefresh() = std::move(refresh); }

void UpdateRoomInfo() {
    if (RoomInfoRefresh()) RoomInfoRefresh()();
}

void UpdatePing(uint32_t ip, int32_t ms) {
    WriteLog(QStringLiteral("*********updateping*********"));
    CatalogState& catalog = Catalog();
    if (catalog.GameNum() <= 0) return;
    // The servers the games hold: a position of either list without a record
    // has no address, was pinged by no pass and keeps "no answer".
    for (const auto held : catalog.GameList.Held()) {
        GameInfo& game = held.record;
        for (const auto& [k, address] : std::as_const(game.ipValue).Held()) {
            if (k > game.ipCount) break;
            if (static_cast<uint32_t>(address) != ip) continue;
            game.ping.Set(k, ms);
            const QString* text = game.ipText.at(k);
            WriteLog(QStringLiteral("updateping    iplng= %1   ip = %2 = %3")
                         .arg(address)
                         .arg(text ? *text : QString())
                         .arg(ms));
        }
    }
    UpdateRoomInfo();
}

}  // namespace korvath
