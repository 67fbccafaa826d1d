#pragma once

#include "client/support/CallTable.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace korvath {

// What entering and leaving a room touch above this layer: the entering box
// (message-box pool slot 1), the pages and the room's panels, the game's room
// state and configuration file, and the video list. The program installs them
// (InstallRoomEntryWindows); tests install their own. A call that nobody
// installed is logged (CallInstalled) and does nothing.
struct RoomEntryCalls {
    std::function<bool()> boxVisible;
    std::function<QString()> boxCounter;  // the countdown label's caption
    std::function<void(const QString&)> setBoxCounter;
    std::function<void(const QString&)> setBoxNote;
    std::function<void()> shutBox;  // the box's ShutDown, which ends the entry (state 0)
    std::function<bool()> teamBoxVisible;  // pool slot 2, the team-up box
    std::function<QString()> teamBoxCounter;
    std::function<void(const QString&)> setTeamBoxCounter;
    std::function<void()> shutTeamBox;  // the team-up box's ShutDown
    std::function<bool()> startBoxVisible;  // pool slot 3, the game-start box
    std::function<void()> hideStartBox;
    std::function<void()> showRoomList;
    // The page of a room just entered: 1-3 the room page, 4 the video page.
    std::function<void(int32_t rtype)> showRoomPage;
    std::function<void()> showAwardPage;  // the help page's award index
    std::function<void()> hidePopupWeb;   // hides the popup web window when shown
    std::function<void()> clearRoomChat;
    std::function<void()> clearRoomPlayers;
    std::function<void(uint8_t)> setFlgFrm;  // the room page's upper slot
    // The room-voice buttons of the room chat panel: 1 stops recording, 3 stops playback.
    std::function<void(int16_t index)> roomVoiceButton;
    std::function<void()> unloadMainWindow;  // ends the program
    // Whether the name is on the friend list (FindFriendIdx within 1 … FriendCount).
    std::function<bool(const QString& name)> isFriend;
    // The game side of leaving: no match queue, team kind, party role or begun game.
    std::function<void()> leaveRoomGame;
    // The room configuration file the game module reads, the port in host order.
    std::function<void(const QString& roomIp, uint16_t port, const QString& roomIp2, int32_t userId)> writeRoomConfig;
    // The room page's reset on entering a room of kind 1-3, which asks for its host and video lists.
    std::function<void()> resetRoomOnEnter;
    // The activity-room page: whether it is shown, and its ShutDown.
    std::function<bool()> leadPageVisible;
    std::function<void()> shutLeadPage;
    // Notes the video list asked for on entering a video room: this room's, kind 2 (all).
    std::function<void(int32_t roomId)> setVideoListRequest;

    // The members, for the check that the program installs each.
    static constexpr auto Members() {
        return std::tuple{CallMember{"boxVisible", &RoomEntryCalls::boxVisible},
                          CallMember{"boxCounter", &RoomEntryCalls::boxCounter},
                          CallMember{"setBoxCounter", &RoomEntryCalls::setBoxCounter},
                          CallMember{"setBoxNote", &RoomEntryCalls::setBoxNote},
                          CallMember{"shutBox", &RoomEntryCalls::shutBox},
                          CallMember{"teamBoxVisible", &RoomEntryCalls::teamBoxVisible},
                          CallMember{"teamBoxCounter", &RoomEntryCalls::teamBoxCounter},
                          CallMember{"setTeamBoxCounter", &RoomEntryCalls::setTeamBoxCounter},
                          CallMember{"shutTeamBox", &RoomEntryCalls::shutTeamBox},
                          CallMember{"startBoxVisible", &RoomEntryCalls::startBoxVisible},
                          CallMember{"hideStartBox", &RoomEntryCalls::hideStartBox},
                          CallMember{"showRoomList", &RoomEntryCalls::showRoomList},
                          CallMember{"showRoomPage", &RoomEntryCalls::showRoomPage},
                          CallMember{"showAwardPage", &RoomEntryCalls::showAwardPage},
                          CallMember{"hidePopupWeb", &RoomEntryCalls::hidePopupWeb},
                          CallMember{"clearRoomChat", &RoomEntryCalls::clearRoomChat},
                          CallMember{"clearRoomPlayers", &RoomEntryCalls::clearRoomPlayers},
                          CallMember{"setFlgFrm", &RoomEntryCalls::setFlgFrm},
                          CallMember{"roomVoiceButton", &RoomEntryCalls::roomVoiceButton},
                          CallMember{"unloadMainWindow", &RoomEntryCalls::unloadMainWindow},
                          CallMember{"isFriend", &RoomEntryCalls::isFriend},
                          CallMember{"leaveRoomGame", &RoomEntryCalls::leaveRoomGame},
                          CallMember{"writeRoomConfig", &RoomEntryCalls::writeRoomConfig},
                          CallMember{"resetRoomOnEnter", &RoomEntryCalls::resetRoomOnEnter},
                          CallMember{"leadPageVisible", &RoomEntryCalls::leadPageVisible},
                          CallMember{"shutLeadPage", &RoomEntryCalls::shutLeadPage},
                          CallMember{"setVideoListRequest", &RoomEntryCalls::setVideoListRequest}};
    }
};

void InstallRoomEntryCalls(RoomEntryCalls calls);
const RoomEntryCalls& RoomEntryWindows();
KORVATH_CALL_TABLE(RoomEntryCalls, RoomEntryWindows);

}  // namespace korvath
