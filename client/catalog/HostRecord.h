#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// One host of the room: a pre-game lobby that players join before the game starts.
struct HostRecord {
    uint8_t inUse = 0;  // 1 while the slot holds a host
    uint16_t hostId = 0;  // as received, sent back unchanged
    QString hostName;
    int32_t hostIp = 0;  // the game server's address, in the form of the catalogue's server list
    int32_t hostValue = 0;
    int32_t hostMode = 0;  // 4: the members may not switch teams
    uint8_t players = 0;
    uint8_t maxPlayers = 0;
    uint8_t hostFlags = 0;  // bit 4: locked by a password
    uint8_t hostState = 0;  // 1 waiting, 2 starting, 3 not listed
    int16_t mapId = 0;
    QString hostCmd;
    QString teamName1;
    QString teamName2;

    static constexpr uint8_t kLocked = 4;
    static constexpr uint8_t kNotListed = 3;
    bool Locked() const { return (hostFlags & kLocked) != 0; }
};

}  // namespace korvath
