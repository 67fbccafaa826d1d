#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// The player card (frmPlayerInfo) as the room lobby's player cache reaches
// it. Main installs these at start (InstallShellWindows), before the card is
// loaded: the calls that show it load it on first use; a test installs
// recorders. A call nobody installed is logged and does nothing (a card not
// loaded is hidden).
struct PlayerCardCalls {
    std::function<bool()> visible;
    std::function<QString()> caption;  // the name the card shows
    std::function<int32_t()> left;     // screen position in pixels
    std::function<int32_t()> top;
    // Shows the cached player `index` (1 …) at (x, y).
    std::function<void(int index, int32_t x, int32_t y)> showPlayerInfo;
    // Shows only a name at (x, y), while the details are asked for.
    std::function<void(const QString& name, int32_t x, int32_t y)> showBaseInfo;
    std::function<void()> hide;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"visible", &PlayerCardCalls::visible},
                          CallMember{"caption", &PlayerCardCalls::caption},
                          CallMember{"left", &PlayerCardCalls::left},
                          CallMember{"top", &PlayerCardCalls::top},
                          CallMember{"showPlayerInfo", &PlayerCardCalls::showPlayerInfo},
                          CallMember{"showBaseInfo", &PlayerCardCalls::showBaseInfo},
                          CallMember{"hide", &PlayerCardCalls::hide}};
    }
};

void InstallPlayerCardCalls(PlayerCardCalls calls);
const PlayerCardCalls& PlayerCard();
KORVATH_CALL_TABLE(PlayerCardCalls, PlayerCard);

}  // namespace korvath
