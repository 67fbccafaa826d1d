#pragma once

#include "client/shellmain/PlayerRecord.h"
#include "client/shellmain/ServerLine.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

// The user's right in one activity.
struct ActRight {
    int32_t actId = 0;
    uint8_t rightFlag = 0;  // 0 or any other value
};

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
    uint32_t serverTime = 0;  // server time at log-in, 0 before
    uint32_t tickBase = 0;    // tick in whole seconds taken at the same moment, 0 before
    int16_t actNum = 0;
    // Indexes 1 to actNum; one unread element at index 0 when the login
    // brought no entitlement; empty before the first login.
    QList<ActRight> actRight;
    std::array<PlayStat, 2> stat;  // kinds 1 and 2, read through Stat(1) and Stat(2)
    PlayStat statTotal;
    bool voiceRight = false;  // a deployment value: no message sets it

    PlayStat& Stat(int kind) { return stat.at(static_cast<size_t>(kind - 1)); }
    const PlayStat& Stat(int kind) const { return stat.at(static_cast<size_t>(kind - 1)); }
    // The entitlement at index `index` (1 to actNum), null elsewhere.
    const ActRight* Act(int index) const {
        return index >= 1 && index <= actNum && index < actRight.size() ? &actRight[index] : nullptr;
    }
};

// Drives the reconnect of the game link to the room server and its rejoin.
struct RoomLinkRecord {
    uint32_t time = 0;  // tick of the room keep-alive reply that stamped it; 0 not stamped
    uint8_t state = 0;  // 0 idle, 1 reconnected, 2 rejoin sent, 3 rejoin refused
};

// State of the start-up, log-in and main-window subsystem.
struct ShellMainState {
    UserInfo MyInfo;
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

// Makes `window` the shared instance the program addresses by `name` and
// marks it loaded; a window calls it once it is built.
void EnterForm(const QString& name, QObject* window);
// Forgets `name` when `window` is still its shared instance: a window calls it
// as it goes, so a newer instance of the same name stays registered.
void LeaveForm(const QString& name, const QObject* window);

}  // namespace korvath
