/*
 * Copies a sample room into the client's global records, field by field, narrowing numbers to the
 * widths the records use. Hosts, players and friends are reset before they are filled, so applying
 * a sample twice gives the same state as once. No panel is called here; a test that wants rows has
 * to show them itself.
 */
#include "SampleRoomState.h"

#include "client/catalog/HostTable.h"
#include "client/lobby/PlayerLists.h"
#include "client/social/FriendRoster.h"
#include "client/video/VideoInfos.h"

namespace lobbytest {

void ApplySampleRoom(const testkit::SampleRoomData& room) {
    korvath::HostTable& table = korvath::Hosts();
    table = {};
    // The record is 16 bits wide, so a sample id above 32767 would not come through unchanged.
    table.HostListRoomId = static_cast<int16_t>(room.roomId);
    for (const testkit::SampleHost& h : room.hosts) {
        korvath::HostRecord record;
        record.inUse = 1;
        record.hostId = static_cast<int16_t>(h.hostId);
        // Both team names must be there: "Red" and "Blue" give "Red vs Blue", while a host with
        // just one of them keeps its own name.
        record.hostName = !h.teamName1.isEmpty() && !h.teamName2.isEmpty()
                              ? h.teamName1 + QStringLiteral(" vs ") + h.teamName2
                              : h.hostName;
        record.hostIp = static_cast<int32_t>(h.address);
        record.hostValue = static_cast<int32_t>(h.value);
        record.hostMode = h.hostKind;
        record.players = h.players;
        record.maxPlayers = h.maxPlayers;
        record.hostFlags = h.flags;
        record.hostState = h.state;
        record.mapId = static_cast<int16_t>(h.mapId);
        record.hostCmd = h.command;
        record.teamName1 = h.teamName1;
        record.teamName2 = h.teamName2;
        table.RoomHosts.append(record);
    }
    // Set after the loop, so the count matches the appended entries.
    table.HostNum = static_cast<int16_t>(table.RoomHosts.size());

    // This empties the whole set of player lists, the cache of details included, and not just the
    // room's list.
    korvath::PlayerLists() = {};
    for (const testkit::SamplePlayer& p : room.players) {
        korvath::PlayerRecord record;
        record.seat = static_cast<int16_t>(p.seat);
        record.headId = static_cast<int32_t>(p.headId);
        // Level 0 is raised to 1; other levels are copied as they are.
        record.level = p.level == 0 ? 1 : p.level;
        record.roomByte1 = p.roomByte1;
        record.roomByte2 = p.roomByte2;
        record.name = p.name;
        // Just the value 1 sets the flag; a 2 in the sample leaves it false.
        record.roomFlag = p.flag == 1;
        korvath::PlayerLists().RoomPlayerList.Put(record);
    }

    korvath::FriendRoster() = {};
    for (const testkit::SampleFriend& f : room.friends)
        korvath::FriendRoster().FriendList.append(korvath::FriendInfo{f.state, f.nickName, static_cast<int32_t>(f.userNo)});

    korvath::VideoInfoState& videos = korvath::VideoInfos();
    // Unlike the records above, the video state is not reset as a whole: its list is emptied, and
    // the room id and kind are overwritten at the end.
    videos.VideoInfoList.clear();
    for (const testkit::SampleVideo& v : room.videos) {
        korvath::VideoInfo info;
        info.videoId = static_cast<int32_t>(v.videoId);
        info.kind = v.kind;
        info.title = v.title;
        info.mapId = static_cast<int16_t>(v.mapId);
        info.shownNumber = v.shownNumber;
        info.beginTime = static_cast<int32_t>(v.startTime);
        info.endTime = static_cast<int32_t>(v.endTime);
        videos.VideoInfoList.append(info);
    }
    videos.VideoListRoomId = static_cast<int16_t>(room.roomId);
    videos.VideoListKind = 2;
}

}  // namespace lobbytest
