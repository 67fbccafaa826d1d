#pragma once

#include "client/support/OneBasedArray.h"

#include <QList>
#include <QString>
#include <cstdint>

namespace korvath {

// One group of maps of a game; per-map lists hold positions 1 … num.
struct MapGroup {
    int16_t id = 0;  // rooms choose their group by it
    int16_t num = 0;
    QString mdes;
    OneBasedArray<QString> caption;
    OneBasedArray<QString> mna;  // map file names
    OneBasedArray<int32_t> msi;  // map sizes in bytes
    OneBasedArray<QString> dl1;  // download URLs
    OneBasedArray<int16_t> mid;
    OneBasedArray<QString> cmd;
};

// One game of the catalogue.
struct GameInfo {
    uint8_t runState = 0;    // 0 not running, 1 found running, 2 started by the client
    uint8_t checkTicks = 0;  // enter-room timer ticks since the last process check
    QString ex;              // file name of the game's program
    QString name;
    int32_t id = 0;  // also the game's 1-based position in the catalogue
    int16_t ipCount = 0;
    OneBasedArray<QString> ipText;  // dotted IPv4 address of each server
    OneBasedArray<int32_t> ipValue;  // the same addresses as numbers
    QList<int32_t> ping;             // positions 0 … ipCount; position 0 belongs to no server
    int16_t mapGroupCount = 0;
    OneBasedArray<MapGroup> mapGroups;
};

// State of the game catalogue and room model.
struct CatalogState {
    OneBasedArray<GameInfo> GameList;  // catalogue order
    int32_t War3GameId = 0;            // id of the first game whose program is "war3.exe"; 0 when none
    int32_t CurGameId = 0;             // game of the room the user is in; 0 in no room
    int16_t CurRoomId = 0;             // the room the user is in; 0 in no room

    int16_t GameNum() const { return static_cast<int16_t>(GameList.count()); }
};

// The one instance; tests reset it with `Catalog() = {}`.
CatalogState& Catalog();

}  // namespace korvath
