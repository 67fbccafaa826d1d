#pragma once

#include "client/shellmain/ServerLine.h"

#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

// The client's deployment values, read in one place: the platform's web
// host, the addresses and ports of the server lines and the log switch.
struct ClientDeployment {
    // A reserved name that never resolves: a build that was not told its web
    // host fails its requests instead of reaching someone else's.
    static constexpr const char* kDefaultWebHost = "www.korvath.invalid";
    // "host" or "host:port" of the web host, as the updater reads it.
    static constexpr const char* kWebHostVariable = "KORVATH_WEB_HOST";
    // The three line addresses, separated by ","; a missing one is loopback.
    static constexpr const char* kLinesVariable = "KORVATH_SERVER_LINES";
    // Any value but "" or "0" writes the error log to a file in the user
    // data folder; off by default.
    static constexpr const char* kLogVariable = "KORVATH_LOG";
    // Any value but "" or "0" gives the logged-in user the room-voice right
    // (speaking in a room); no message grants it, so it is off by default.
    static constexpr const char* kVoiceRightVariable = "KORVATH_VOICE_RIGHT";
    // The ports of the server lines, for a platform that does not listen on
    // the platform's own (a stand-in on free ports).
    static constexpr const char* kGamePortVariable = "KORVATH_GAME_PORT";
    static constexpr const char* kChatPortVariable = "KORVATH_CHAT_PORT";
    static constexpr const char* kRoomPortVariable = "KORVATH_ROOM_PORT";
    static constexpr const char* kVideoPortVariable = "KORVATH_VIDEO_PORT";

    QString webHost = QString::fromLatin1(kDefaultWebHost);
    std::array<QString, kServerLineCount> lineAddresses{QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.1"),
                                                        QStringLiteral("127.0.0.1")};
    int32_t gamePort = 8887;  // the game server of every line (TCP)
    int32_t chatPort = 7000;  // the chat server of every line (UDP)
    int32_t roomPort = 8888;  // every room server (TCP)
    int32_t videoPort = 9999;  // every room server's video link (UDP)
    bool logToFile = false;
    bool voiceRight = false;

    // The address of `path` ("/battle/...") on the web host.
    QString WebUrl(const QString& path) const;

    static ClientDeployment FromEnvironment();
};

// The values of this run: read from the environment at first use; tests set
// their own.
ClientDeployment& Deployment();

}  // namespace korvath
