/*
 * Turns the text files of a room folder into typed records, and records into the field lists that
 * messages carry. A line counts only with the exact number of '|' fields, and a record is kept
 * only when all its numbers fit; others are dropped without a report. Video times are read as
 * offsets and become clock times when PlaceVideos adds the server clock. SampleRoom reads the
 * folder once with clock 0 and places the times in a fresh copy for each call.
 */
#include "testkit/room/SampleRoom.h"

#include "testkit/sampledata/SampleDataFolder.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <limits>
#include <type_traits>

namespace testkit {
namespace {

QString N(uint64_t value) { return QString::number(value); }

// The data lines of a sample file split at '|'; comments and blank lines skipped.
QList<QStringList> ReadLines(const QString& path, qsizetype fieldCount) {
    // A file that does not open gives the same empty list as a file without data lines.
    QList<QStringList> lines;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        // '#' marks a comment only as the very first character; after a space or inside a field it
        // is data.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        const QStringList fields = line.split(QLatin1Char('|'));
        // Empty parts count as fields, so a host line without team names still needs its closing
        // separators to reach 13.
        if (fields.size() == fieldCount) lines << fields;
    }
    return lines;
}

// Reads an unsigned field that must fit `T`; false leaves `target` as it was.
template <typename T>
bool Number(const QString& text, T& target) {
    // The text is parsed as unsigned and checked only against the upper limit, which is enough
    // just for unsigned targets.
    static_assert(std::is_unsigned_v<T>);
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // For a uint8_t, 255 passes and 256 fails here, instead of being cut to 0 by the cast.
    if (!ok || value > std::numeric_limits<T>::max()) return false;
    target = static_cast<T>(value);
    return true;
}

// Seconds relative to the server clock, kept modulo 2^32 so that adding the
// clock later places them.
bool Offset(const QString& text, uint32_t& target) {
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value < std::numeric_limits<int32_t>::min() || value > std::numeric_limits<int32_t>::max()) return false;
    // An offset of -60 is stored as 4294967236; adding a clock of 1000 wraps around to 940, a
    // minute earlier.
    target = static_cast<uint32_t>(static_cast<int32_t>(value));
    return true;
}

QList<SampleHost> ReadHosts(const QString& folder) {
    QList<SampleHost> hosts;
    for (const QStringList& f : ReadLines(folder + QStringLiteral("/hosts.txt"), 13)) {
        SampleHost h;
        h.address = SampleAddress(f[2]);
        // The chain stops at the first bad number and leaves `h` half filled, which does no harm
        // because the record is then dropped. The order of the indexes is the column order of
        // hosts.txt.
        const bool ok = Number(f[0], h.hostId) && h.address != 0 && Number(f[3], h.value) && Number(f[4], h.hostKind) &&
                        Number(f[5], h.players) && Number(f[6], h.maxPlayers) && Number(f[7], h.flags) &&
                        Number(f[8], h.state) && Number(f[9], h.mapId);
        if (!ok) continue;
        h.hostName = f[1];
        h.command = f[10];
        h.teamName1 = f[11];
        h.teamName2 = f[12];
        hosts << h;
    }
    return hosts;
}

QList<SamplePlayer> ReadPlayers(const QString& folder) {
    QList<SamplePlayer> players;
    for (const QStringList& f : ReadLines(folder + QStringLiteral("/players.txt"), 7)) {
        SamplePlayer p;
        // The name sits between the numbers, at index 5, and must not be empty.
        const bool ok = Number(f[0], p.seat) && Number(f[1], p.headId) && Number(f[2], p.level) &&
                        Number(f[3], p.roomByte1) && Number(f[4], p.roomByte2) && Number(f[6], p.flag) &&
                        !f[5].isEmpty();
        if (!ok) continue;
        p.name = f[5];
        players << p;
    }
    return players;
}

QList<SampleFriend> ReadFriends(const QString& folder) {
    QList<SampleFriend> friends;
    for (const QStringList& f : ReadLines(folder + QStringLiteral("/friends.txt"), 3)) {
        SampleFriend s;
        if (!Number(f[0], s.userNo) || !Number(f[1], s.state) || f[2].isEmpty()) continue;
        s.nickName = f[2];
        friends << s;
    }
    return friends;
}

QList<SampleVideo> ReadVideos(const QString& folder) {
    QList<SampleVideo> videos;
    for (const QStringList& f : ReadLines(folder + QStringLiteral("/videos.txt"), 13)) {
        SampleVideo v;
        // Only the two times may be negative and go through Offset. The title at index 5 is not
        // checked and may be empty.
        const bool ok = Number(f[0], v.key) && Number(f[1], v.videoId) && Number(f[2], v.ref1) &&
                        Number(f[3], v.ref2) && Number(f[4], v.kind) && Number(f[6], v.audioId) &&
                        Number(f[7], v.byte7) && Number(f[8], v.word8) && Number(f[9], v.mapId) &&
                        Number(f[10], v.shownNumber) && Offset(f[11], v.startTime) && Offset(f[12], v.endTime);
        if (!ok) continue;
        v.title = f[5];
        videos << v;
    }
    return videos;
}

// Expects lines of two words, such as "room 7"; other lines are passed over. A number that does
// not fit leaves the id as it was, and a later line for the same word replaces an earlier one.
void ReadRoom(const QString& folder, SampleRoomData& room) {
    QFile file(folder + QStringLiteral("/room.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QStringList words = in.readLine().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.size() != 2) continue;
        if (words[0] == QLatin1String("game")) Number(words[1], room.gameId);
        if (words[0] == QLatin1String("room")) Number(words[1], room.roomId);
    }
}

// Adds to what is there, so a list may be placed just once: a second call would shift the times by
// the clock again.
void PlaceVideos(SampleRoomData& room, uint32_t serverNow) {
    for (SampleVideo& v : room.videos) {
        v.startTime += serverNow;
        v.endTime += serverNow;
    }
}

}  // namespace

QStringList SampleHost::Fields() const {
    return {N(hostId),  hostName, N(address), N(value), N(hostKind), N(players),  N(maxPlayers),
            N(flags),   N(state), N(mapId),   command,  teamName1,   teamName2};
}

// Reverses Fields, not a line of hosts.txt: the address is one decimal number here, dotted text
// there. An address of 0 is accepted.
std::optional<SampleHost> SampleHost::FromFields(const QStringList& f) {
    SampleHost h;
    if (f.size() != 13) return std::nullopt;
    const bool ok = Number(f[0], h.hostId) && Number(f[2], h.address) && Number(f[3], h.value) &&
                    Number(f[4], h.hostKind) && Number(f[5], h.players) && Number(f[6], h.maxPlayers) &&
                    Number(f[7], h.flags) && Number(f[8], h.state) && Number(f[9], h.mapId);
    if (!ok) return std::nullopt;
    h.hostName = f[1];
    h.command = f[10];
    h.teamName1 = f[11];
    h.teamName2 = f[12];
    return h;
}

QStringList SamplePlayer::Fields() const {
    return {N(seat), N(headId), N(level), N(roomByte1), N(roomByte2), name, N(flag)};
}

QStringList SampleVideo::Fields() const {
    return {N(key),   N(videoId), N(ref1),  N(ref2),        N(kind),         title,      N(audioId),
            N(byte7), N(word8),   N(mapId), N(shownNumber), N(startTime), N(endTime)};
}

uint32_t SampleAddress(const QString& dotted) {
    const QStringList parts = dotted.split(QLatin1Char('.'));
    if (parts.size() != 4) return 0;
    uint32_t value = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        uint8_t octet = 0;
        if (!Number(parts[i], octet)) return 0;
        value |= static_cast<uint32_t>(octet) << (8 * i);
    }
    return value;
}

SampleRoomData LoadSampleRoom(const QString& dataFolder, uint32_t serverNow) {
    const QString folder = dataFolder + QStringLiteral("/room");
    SampleRoomData room;
    ReadRoom(folder, room);
    room.hosts = ReadHosts(folder);
    room.players = ReadPlayers(folder);
    room.friends = ReadFriends(folder);
    room.videos = ReadVideos(folder);
    PlaceVideos(room, serverNow);
    return room;
}

SampleRoomData SampleRoom(uint32_t serverNow) {
    // Loaded by the first call and kept for the process, so later edits of the files are not seen.
    // It stays relative to clock 0; only the copy below gets real times.
    static const SampleRoomData relative = LoadSampleRoom(SampleDataFolder(), 0);
    SampleRoomData room = relative;
    PlaceVideos(room, serverNow);
    return room;
}

SampleRoomData SampleRoom() { return SampleRoom(static_cast<uint32_t>(QDateTime::currentSecsSinceEpoch())); }

}  // namespace testkit
