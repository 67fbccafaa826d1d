#include "testkit/room/SampleRoom.h"

#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/tables/GameLinkTables.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/text/Gbk.h"
#include "testkit/codec/MirrorCodec.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using testkit::SampleRoomData;

std::string Show(const QStringList& fields) { return fields.join(QLatin1Char('|')).toStdString(); }

bool IsAscii(const QString& text) {
    for (const QChar c : text)
        if (c.unicode() > 0x7F) return false;
    return true;
}

// What the room page, the room traffic and the benchmarks rely on finding in the room.
TEST(SampleRoomTest, ThePopulationHoldsEveryCaseTheRoomPageShows) {
    const SampleRoomData room = testkit::SampleRoom(1'000'000);
    EXPECT_EQ(room.gameId, 1);
    EXPECT_EQ(room.roomId, 11);

    QSet<int> states;
    bool locked = false, open = false, twoSides = false, longName = false, unknownMap = false, unknownServer = false;
    QSet<int> hostIds;
    const QSet<uint16_t> catalogueMaps{1001, 1002, 2001};
    const QSet<uint32_t> catalogueServers{testkit::SampleAddress("127.0.0.1"), testkit::SampleAddress("127.0.0.2"),
                                          testkit::SampleAddress("127.0.0.3")};
    for (const testkit::SampleHost& h : room.hosts) {
        states << h.state;
        (h.flags & 4 ? locked : open) = true;
        twoSides |= !h.teamName1.isEmpty() && !h.teamName2.isEmpty();
        longName |= platform::GbkLength(h.hostName) == 16 && !IsAscii(h.hostName);
        unknownMap |= !catalogueMaps.contains(h.mapId);
        unknownServer |= !catalogueServers.contains(h.address);
        hostIds << h.hostId;
    }
    EXPECT_EQ(states, (QSet<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(locked && open && twoSides && longName && unknownMap && unknownServer);
    EXPECT_EQ(hostIds.size(), room.hosts.size()) << "host ids are the list's keys";

    ASSERT_EQ(room.players.size(), 1000);
    QSet<QString> names;
    QSet<uint32_t> seats;
    int chinese = 0, ascii = 0, sixteen = 0;
    for (const testkit::SamplePlayer& p : room.players) {
        names << p.name;
        seats << p.seat;
        (IsAscii(p.name) ? ascii : chinese) += 1;
        sixteen += platform::GbkLength(p.name) == 16;
    }
    EXPECT_EQ(names.size(), 1000) << "names are the player list's keys";
    EXPECT_EQ(seats.size(), 1000);
    EXPECT_GT(chinese, 100);
    EXPECT_GT(ascii, 100);
    EXPECT_GT(sixteen, 10);
    // The sample accounts are in a room only while they are, on their own seats.
    for (const char* account : {"测试玩家一", "贵宾玩家二", "测试玩家三"})
        EXPECT_FALSE(names.contains(QString::fromUtf8(account))) << account;
    for (const uint32_t seat : {7u, 511u, 340u}) EXPECT_FALSE(seats.contains(seat)) << seat;

    QSet<int> friendStates;
    for (const testkit::SampleFriend& f : room.friends) friendStates << f.state;
    EXPECT_EQ(friendStates, (QSet<int>{0, 1, 2}));
    QSet<int> kinds;
    for (const testkit::SampleVideo& v : room.videos) kinds << v.kind;
    EXPECT_EQ(kinds, (QSet<int>{0, 1, 5}));
}

TEST(SampleRoomTest, VideoTimesArePlacedAroundTheServerClock) {
    const SampleRoomData room = testkit::SampleRoom(1'000'000);
    ASSERT_GE(room.videos.size(), 2);
    EXPECT_EQ(room.videos[1].videoId, 5002u);
    EXPECT_EQ(room.videos[1].startTime, 1'000'000u - 100);
    EXPECT_EQ(room.videos[1].endTime, 1'000'000u - 30);
    // A second call places them afresh rather than twice.
    EXPECT_EQ(testkit::SampleRoom(2'000'000).videos[1].startTime, 2'000'000u - 100);
}

class SampleRoomWireTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        platform::SetProgramFolder(dir_.path());
        korvath::RegisterGameLinkTables(tables_);
    }
    void TearDown() override { platform::SetProgramFolder({}); }

    // Sends the message as the stand-in would and answers what the client decodes.
    QStringList RoundTrip(int cmdType, const QStringList& fields) {
        const testkit::PlatformBody sent = codec_.Encode(cmdType, fields);
        EXPECT_TRUE(sent.ok()) << sent.error.toStdString();
        QStringList decoded;
        EXPECT_TRUE(tables_.DecodeRecMsg(korvath::MsgInfo{0, cmdType, 1}, sent.body + '\0', decoded));
        return decoded;
    }

    QTemporaryDir dir_;
    korvath::MessageTables tables_;
    testkit::MirrorCodec codec_{tables_};
};

// Every entry fits its message's fields: a name or title too long for its
// width, or a number too wide, would not come back as it went.
TEST_F(SampleRoomWireTest, EveryEntryReachesTheClientAsItIs) {
    const SampleRoomData room = testkit::SampleRoom(1'000'000);
    for (const testkit::SampleHost& h : room.hosts) {
        const QStringList fields = QStringList{"11", "0", "1"} + h.Fields();
        EXPECT_EQ(Show(RoundTrip(63, fields)), Show(fields));
    }
    for (const testkit::SamplePlayer& p : room.players) {
        const QStringList fields = QStringList{"1000", "0", "0", "1"} + p.Fields();
        EXPECT_EQ(Show(RoundTrip(5, fields)), Show(fields));
    }
    QStringList videos{"0", QString::number(room.videos.size())};
    for (const testkit::SampleVideo& v : room.videos) videos += v.Fields();
    EXPECT_EQ(Show(RoundTrip(57, videos)), Show(videos));
}

TEST(SampleRoomTest, AddressesAndFaultyLines) {
    EXPECT_EQ(testkit::SampleAddress("127.0.0.1"), 0x0100007Fu);
    EXPECT_EQ(testkit::SampleAddress("10.9.8.7"), 0x0708090Au);
    EXPECT_EQ(testkit::SampleAddress("10.9.8"), 0u);
    EXPECT_EQ(testkit::SampleAddress("10.9.8.256"), 0u);

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("room"));
    QFile players(dir.path() + "/room/players.txt");
    ASSERT_TRUE(players.open(QIODevice::WriteOnly));
    players.write("# comment\n"
                  "1|0|5|0|0|good|0\n"
                  "2|0|256|0|0|level too big|0\n"
                  "3|0|5|0|0||0\n"
                  "4|0|5|0|0|too|many|0\n"
                  "5|0|5|0|0|also good|1\n");
    players.close();
    const SampleRoomData room = testkit::LoadSampleRoom(dir.path(), 0);
    ASSERT_EQ(room.players.size(), 2);
    EXPECT_EQ(room.players[0].name, QStringLiteral("good"));
    EXPECT_EQ(room.players[1].flag, 1);
    EXPECT_TRUE(room.hosts.isEmpty());
    EXPECT_EQ(room.roomId, 0);
}

}  // namespace
