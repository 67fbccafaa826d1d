#pragma once

#include "client/shellmain/PlayerRecord.h"
#include "client/shellmain/ServerLine.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

// Game statistics of one kind. The counts keep the 32 bits they arrive with.
struct PlayStat {
    uint32_t wins = 0;
    uint32_t losses = 0;
    uint32_t drops = 0;
    float winRate = 0;  // wins / games to four places; 0 without games
};

// The logged-in user.
struct UserInfo {
    int32_t chatId = 0;     // below 1: not logged in on the chat link
    uint32_t chatTime = 0;  // tick of the last chat keep-alive reply
    QString account;
    QString pwd;  // password hash (32 lower-case hex digits); never logged
    QString webPwd;  // hash of the password hash for the web pages; never logged
    QString nickName;
    int32_t userId = 0;
    QString roomIp2;  // the second address of the last room entry
    QString roomIp;
    int32_t roomPort = 0;  // the room server's port as the entry reply gives it (network order)
    PlayerRecord playerinfo;  // its name stays empty: the nickname is above
    std::array<PlayStat, 2> stat;  // kinds 1 and 2, read through Stat(1) and Stat(2)
    PlayStat statTotal;
    bool voiceRight = false;  // a deployment value: no message sets it

    PlayStat& Stat(int kind) { return stat.at(static_cast<size_t>(kind - 1)); }
    const PlayStat& Stat(int kind) const { return stat.at(static_cast<size_t>(kind - 1)); }
};

// Drives the reconnect of the game link to the room server and its rejoin.
struct RoomLinkRecord {
    uint32_t time = 0;  // tick of the room keep-alive reply that stamped it; 0 not stamped
    uint8_t state = 0;  // 0 idle, 1 reconnected, 2 rejoin sent, 3 rejoin refused
};

// State of the start-up, log-in and main-window subsystem.
struct ShellMainState {
    UserInfo MyInfo;
    // The login window's save-password switch: 2 on, 1 off; any other value
    // leaves a remembered hash as it is when the user configuration is saved.
    int SavePwdTag = 0;
    // The page window shown in the main window's page area.
    QPointer<QObject> CurPage;
    bool IsQuit = false;  // the program is ending; the video link's idle poll stops
    QString ClientVer;    // the installed version from "ver.ini"
    // Shown in the password box in place of a saved password; made once a run.
    QString PwdPlaceholder;
    std::array<ServerLine, kServerLineCount> ServerLines;
    // The page windows behind the main window's three page tabs (0 the main
    // page, 1 the room list, 2 the room or video page); none for a hidden tab.
    std::array<QPointer<QObject>, 3> TabForms;
    // The screen's size in twips, taken when the main window loads.
    int32_t ScreenWidth = 0;
    int32_t ScreenHeight = 0;
    RoomLinkRecord RoomLink;
    // Tick of the last countdown step of the team-up box (pool slot 2).
    uint32_t MatchBoxTime = 0;
};

// The one instance; tests reset it with `ShellMain() = {}`.
ShellMainState& ShellMain();

}  // namespace korvath
