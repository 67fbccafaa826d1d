#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace testkit {

// One host as the host group of messages 63 to 66 carries it, in field order.
struct SampleHost {
    uint16_t hostId = 0;
    QString hostName;      // at most 16 GBK bytes
    uint32_t address = 0;  // the game server's IPv4 address, first octet in the low byte
    uint32_t value = 0;
    uint8_t hostKind = 0;
    uint8_t players = 0;
    uint8_t maxPlayers = 0;
    uint8_t flags = 0;  // 4: locked by a password
    uint8_t state = 0;  // 1 waiting, 2 starting, 3 not listed
    uint16_t mapId = 0;
    QString command;  // at most 32 GBK bytes
    QString teamName1;
    QString teamName2;

    // The 13 fields as decimal and plain texts, in the group's order.
    QStringList Fields() const;
    // A host from the 13 fields of the group; none when a number does not
    // read or does not fit its field.
    static std::optional<SampleHost> FromFields(const QStringList& fields);
};

// One player as an entry of message 5 carries it, in field order.
struct SamplePlayer {
    uint32_t seat = 0;
    uint32_t headId = 0;
    uint8_t level = 0;  // 0 is shown as 1
    uint8_t roomByte1 = 0;
    uint8_t roomByte2 = 0;
    QString name;  // unique in the room, at most 16 GBK bytes
    uint8_t flag = 0;

    // The 7 fields of the entry.
    QStringList Fields() const;
};

// One game of the video list as an entry of message 57 carries it, in field order.
struct SampleVideo {
    uint16_t key = 0;
    uint32_t videoId = 0;
    uint32_t ref1 = 0;
    uint32_t ref2 = 0;
    uint8_t kind = 0;  // 0 live; every other kind is listed as recorded
    QString title;     // at most 32 GBK bytes
    uint32_t audioId = 0;
    uint8_t byte7 = 0;
    uint16_t word8 = 0;
    uint16_t mapId = 0;
    uint8_t shownNumber = 0;
    uint32_t startTime = 0;  // seconds of the server clock
    uint32_t endTime = 0;

    // The 13 fields of the entry.
    QStringList Fields() const;
};

// One friend of the sample user as the friend list holds it.
struct SampleFriend {
    uint32_t userNo = 0;
    uint8_t state = 0;  // 2 online, 1 offline, 0 deleted
    QString nickName;
};

// The population of one room: its listed and unlisted hosts, its players,
// the sample user's friends and the room's videos, each in file order.
struct SampleRoomData {
    uint16_t gameId = 0;
    uint16_t roomId = 0;
    QList<SampleHost> hosts;
    QList<SamplePlayer> players;
    QList<SampleFriend> friends;
    QList<SampleVideo> videos;
};

// The population of "room/" below the sample data folder, video times placed
// around `serverNow` (seconds of the server clock). A line that does not
// parse is skipped; a missing file leaves its list empty.
SampleRoomData LoadSampleRoom(const QString& dataFolder, uint32_t serverNow);

// The sample room of testkit/data, read once; video times around `serverNow`.
SampleRoomData SampleRoom(uint32_t serverNow);

// The sample room with video times around the wall clock, which the stand-in
// login gives the client as the server time.
SampleRoomData SampleRoom();

// The address as the host group carries it: "a.b.c.d" with a in the low byte;
// 0 when the text is not an IPv4 address.
uint32_t SampleAddress(const QString& dotted);

}  // namespace testkit
