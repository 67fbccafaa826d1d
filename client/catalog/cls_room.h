#pragma once

#include "client/support/OneBasedArray.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace korvath {

class cls_room;
class RoomArena;

// Rooms are shared, never copied: the game table, the parent's sub-room
// slots, the buckets, the lead lists and the current room all hold the same
// object, so a change made through any of them is seen through all.
using RoomRef = std::shared_ptr<cls_room>;

// One room or sub-room of the catalogue. A new room has every number 0, every
// text empty, no parent and no sub-rooms.
class cls_room {
public:
    cls_room() = default;
    // Releases the sub-room tree without recursing, whatever its depth.
    ~cls_room();
    cls_room(const cls_room&) = delete;
    cls_room& operator=(const cls_room&) = delete;

    int32_t roomid = 0;
    QString roomName;
    int32_t playerNum = 0;
    int32_t MaxNum = 0;
    QString ip;          // the room's servers: 1-based positions in the game's server list, "," between
    int16_t fastIP = 0;  // server position chosen by ping; 0 = none
    int32_t rtype = 0;   // 1 common, 2 gold, 3 match, 4 video, 5 prize room
    int32_t btime = 0;   // server seconds
    int32_t etime = 0;
    int32_t autoWinTime = 0;
    int32_t timeState = 0;
    int32_t frontActIdx = 0;
    int32_t actIdx = 0;
    QString desc2;
    QString prize;
    uint8_t show = 0;  // not 0: listed
    QString signWeb;
    uint8_t final = 0;
    uint8_t bAutoHost = 0;
    uint8_t bAutoTeam = 0;
    uint8_t roomType = 0;   // 1 = war-team room
    int32_t leadState = 0;  // bits 1, 2, 4, 8, 16 of the lead lists the room is in
    bool tuijian = false;   // recommended
    uint8_t Tuijiandu = 0;
    uint8_t PrizeType = 0;
    uint8_t zhibolv = 0;
    QString Condition;
    QString mapid;  // decimal map id of the first map of the room's map group
    QString mapCmd;
    QString mapurl;
    QString mapname;
    int32_t maplen = 0;
    QString mapDes;
    bool hasFather = false;  // true exactly when fatherRoom is set
    std::weak_ptr<cls_room> fatherRoom;
    int16_t mapNum = 0;
    int16_t MapsIndex = 0;  // 1-based map group position; 0 = no map group
    int32_t subnum = 0;

    // Replaces the sub-room slots by `num` empty ones; a count of 0 or less
    // changes nothing. `subnum` is the caller's to set.
    void Re_subRoom(int16_t num) { Re_subRoom(num, num); }
    // The same for a catalogue that fills `filled` of the slots: one that
    // claims far more slots than it fills keeps none for the others until
    // they are asked for (OneBasedArray::Holding).
    void Re_subRoom(int16_t num, int32_t filled);
    // The sub-room in slot `index` (1 … subnum), created empty on first use;
    // none outside that range or when the slots were never made that many.
    RoomRef Get_subRoom(int32_t index);
    // The same, a room created on first use coming from `arena`.
    RoomRef Get_subRoom(int32_t index, RoomArena& arena);

    // The slots as they are, without making a room for any: a walk over the
    // tree reads the held ones (OneBasedArray::Held), whose rooms are those
    // the catalogue filled and those asked for since; a slot never filled
    // nor asked for holds none.
    const OneBasedArray<RoomRef>& SubRoomSlots() const { return subRooms_; }
    // Calls `visit` with each sub-room of slots 1 … subnum that exists, in
    // slot order, making none.
    template <typename Visit>
    void ForEachSubRoom(Visit&& visit) const {
        for (const auto& [position, sub] : subRooms_.Held()) {
            if (position > subnum) break;
            if (sub) visit(sub);
        }
    }

private:
    template <typename Make>
    RoomRef SubRoom(int32_t index, Make&& make);

    OneBasedArray<RoomRef> subRooms_;
};

}  // namespace korvath
