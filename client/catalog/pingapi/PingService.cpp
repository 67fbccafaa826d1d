#include "client/catalog/pingapi/PingService.h"

#include "client/catalog/GameTable.h"

namespace korvath {
namespace {

std::function<void()>& RoomInfoRefresh() {
    static std::function<void()> refresh;
    return refresh;
}

}  // namespace

void SetRoomInfoRefresh(std::function<void()> refresh) { RoomInfoRefresh() = std::move(refresh); }

void UpdatePing(uint32_t ip, int32_t ms) {
    CatalogState& catalog = Catalog();
    for (GameInfo& game : catalog.GameList) {
        for (int32_t k = 1; k <= game.ipCount; ++k) {
            const int32_t* address = game.ipValue.at(k);
            if (!address || static_cast<uint32_t>(*address) != ip) continue;
            // Position 0 of the ping list belongs to no server.
            while (game.ping.size() <= k) game.ping.append(0);
            game.ping[k] = ms;
        }
    }
    if (catalog.GameNum() > 0 && RoomInfoRefresh()) RoomInfoRefresh()();
}

}  // namespace korvath
