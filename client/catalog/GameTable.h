#pragma once

#include "client/catalog/GameIdIndex.h"
#include "client/catalog/PingTable.h"
#include "client/catalog/RoomBucket.h"
#include "client/catalog/cls_room.h"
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
    OneBasedArray<QString> caption;  // map names for lists
    OneBasedArray<QString> mna;      // map file names
    OneBasedArray<int32_t> msi;      // map sizes in bytes
    OneBasedArray<QString> dl1;      // download URLs
    OneBasedArray<int16_t> mid;
    OneBasedArray<QString> cmd;  // command lists, "|" between entries
    OneBasedArray<QString> md5;  // MD5 of each map file, which a map download is checked against
};

// One activity chain: the activity ids of its stages, in stage order.
struct ActIdList {
    OneBasedArray<int16_t> ids;
    int16_t count() const { return static_cast<int16_t>(ids.count()); }
};

// One game of the catalogue.
struct GameInfo {
    static constexpr int kShownBuckets = 5;  // room categories 1 … 5
    static constexpr int kAllBuckets = 4;    // room categories 1 … 4
    static constexpr int kLeadLists = 5;     // lead bits 1, 2, 4, 8, 16

    uint8_t runState = 0;    // 0 not running, 1 found running, 2 started by the client
    uint8_t checkTicks = 0;  // enter-room timer ticks since the last process check
    QString ex;              // file name of the game's program
    QString name;
    int32_t id = 0;  // also the game's 1-based position in the catalogue
    bool listed = false;  // the game list has an element for it; a game without one has no game file
    int16_t ipCount = 0;
    OneBasedArray<QString> ipText;   // dotted IPv4 address of each server
    OneBasedArray<int32_t> ipValue;  // the same addresses as numbers
    PingTable ping;                  // positions 0 … ipCount; position 0 belongs to no server
    int16_t mapGroupCount = 0;
    OneBasedArray<MapGroup> mapGroups;
    int32_t roomCount = 0;
    // Top rooms; each owns its sub-room tree. A position the game file fills
    // no element for gets its empty room when first asked for (Room).
    mutable OneBasedArray<RoomRef> rooms;
    // The position of the map group a top room without an element takes
    // (the first group of id 0, as for a room without `mapid`); 0 for none.
    int16_t emptyRoomGroup = 0;
    OneBasedArray<RoomBucket> shown = OneBasedArray<RoomBucket>(kShownBuckets);  // listed rooms by category
    bool leadChanged = false;  // a room of the game has newly become recommended
    OneBasedArray<RoomBucket> lead = OneBasedArray<RoomBucket>(kLeadLists);  // by lead bit 1, 2, 4, 8, 16
    OneBasedArray<RoomBucket> all = OneBasedArray<RoomBucket>(kAllBuckets);  // every room by category

    // The top room at `position`, none outside 1 … roomCount.
    RoomRef Room(qsizetype position) const;
};

// State of the game catalogue and room model.
struct CatalogState {
    OneBasedArray<GameInfo> GameList;  // catalogue order
    GameIdIndex GameIds;               // GameList's first position of each id (FindGameIdx)
    OneBasedArray<ActIdList> ActIdLists;
    int32_t War3GameId = 0;  // id of the first game whose program is "war3.exe"; 0 when none
    int32_t CurGameId = 0;   // game of the room the user is in; 0 in no room
    int16_t CurRoomId = 0;   // the room the user is in; 0 in no room
    RoomRef CurRoom;         // the room the user is in, or none
    // Entering a room: 0 idle, 1 connect later, 2 connecting, 3 entry request sent.
    int16_t EnterRoomState = 0;
    int32_t EnterGameId = 0;  // game of the room being entered, or last entered
    int32_t EnterRoomId = 0;  // the room being entered
    RoomRef EnterRoom;        // the room being entered, as found when the entry started
    QString EnterRoomIP;      // server forced for a friend's room; "" takes the room's own
    // Tick of the last entry start, countdown step or entry; 0 at start.
    uint32_t EnterRoomTime = 0;

    int16_t GameNum() const { return static_cast<int16_t>(GameList.count()); }
};

// The one instance; tests reset it with `Catalog() = {}`.
CatalogState& Catalog();

}  // namespace korvath
