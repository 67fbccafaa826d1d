#pragma once

#include "client/shellmain/ServerLine.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

struct PlayerInfo {
    int16_t seat = 0;  // seat on the room server, first field of every room message
    int32_t number = 0;  // public player number
    uint8_t vip = 0;     // not 0: VIP
};

// The logged-in user.
struct UserInfo {
    int32_t chatId = 0;     // below 1: not logged in on the chat link
    uint32_t chatTime = 0;  // tick of the last chat keep-alive reply
    QString account;
    QString pwd;  // password hash (32 lower-case hex digits); never logged
    QString webPwd;  // hash of the password hash for the web pages; never logged
    int32_t userId = 0;
    QString nickName;
    QString roomIp;
    int32_t roomPort = 0;  // the room server's port as the entry reply gives it (network order)
    QString roomIp2;
    PlayerInfo playerinfo;
    uint32_t serverTime = 0;  // server time at log-in, 0 before
    uint32_t tickBase = 0;    // tick taken at the same moment, 0 before
};

// Drives the reconnect of the game link to the room server and its rejoin.
struct RoomLinkRecord {
    uint32_t time = 0;  // tick of the room keep-alive reply that stamped it; 0 not stamped
    uint8_t state = 0;  // 0 idle, 1 reconnected, 2 rejoin sent, 3 rejoin refused
};

// State of the start-up, log-in and main-window subsystem.
struct ShellMainState {
    UserInfo MyInfo;
    bool IsClosing = false;          // set while logging out or closing the main window
    QHash<QString, bool> FormOpen;   // window name (lower case) -> loaded
    // Window name (lower case) -> the window's shared instance, the one the
    // program addresses by that name; set when the window loads.
    QHash<QString, QPointer<QObject>> Forms;
    // The login window's save-password switch: 2 on, 1 off; any other value
    // leaves a remembered hash as it is when the user configuration is saved.
    int SavePwdTag = 0;
    // The main window's size in twips (15 a pixel); message boxes centre on it.
    int32_t MainWidth = 0;
    int32_t MainHeight = 0;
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
