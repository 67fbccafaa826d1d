/*
 * Starts videos from the offered list and checks both ends of the work: the calls made to the
 * replay library and the request that reaches a UDP server. Each test appends videos to
 * VideoInfos() and passes a position in that list, counted from 1, to StartGameVideo, which keeps
 * an entry per video in VideoList(). The library double writes down its calls in order, and tests
 * clear that record between steps. The clock moves only when a test advances it, so the 2000 ms
 * limit on repeated starts can be hit exactly.
 */
#include "VideoTestSupport.h"

#include "client/net/MsgFrame.h"
#include "client/video/OfferedVideo.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"

#include <QDir>

namespace {

using korvath::StartGameVideo;
using korvath::VideoList;
using nettest::Hex;
using testkit::LinkServer;
using testkit::WaitUntil;

// The video start against a stand-in video server on loopback, reached
// through the staged UDP library.
class StartGameVideoTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        // The server has to be listening before its port is read into Deployment(), where the
        // video link finds it. The UDP library must be loaded before the first start as well,
        // since the request goes out through it.
        ASSERT_TRUE(server_.Listen());
        const QString staged = QDir(qEnvironmentVariable("KORVATH_PROGRAM_DIR")).filePath(platform::DunmereLibrary::FileName());
        ASSERT_TRUE(platform::Dunmere().Load(staged)) << platform::Dunmere().LastError().toStdString();
        korvath::Deployment().videoPort = server_.Port();
    }
    void TearDown() override {
        // Closes the link while the base fixture is still set up.
        platform::Dunmere().UDP_Close();
        VideoTest::TearDown();
    }

    // The bodies of the messages the server got, in order.
    QList<QByteArray> Bodies(qsizetype count) {
        // Datagrams arrive some time after the send, so this waits for them. A timeout only
        // records a failure and returns what is there, so callers assert the size before indexing.
        EXPECT_TRUE(WaitUntil([&] { return server_.Received().size() >= count; }));
        QList<QByteArray> bodies;
        // The last byte of each raw message is not part of the compared body and is cut off.
        for (const testkit::ServerMessage& message : server_.Received()) bodies << message.raw.chopped(1);
        return bodies;
    }

    LinkServer server_{LinkServer::kUdp, korvath::Net().tables};
};

TEST_F(StartGameVideoTest, TheFirstStartRegistersTheVideoStartsWar3AndAsksTheServer) {
    korvath::VideoInfos().VideoInfoList.append(Listed(1001, 1, QStringLiteral("决赛AB")));
    StartGameVideo(1, 1);
    // The whole list is compared, so order counts too: the service first, then the video with its
    // data and play mode, then StartGame. The two next-index questions come last; their answers
    // fill the request.
    EXPECT_EQ(library_.calls, (QStringList{
                                  "KSW_AddVideoServer(1, \"\", 0)",
                                  "KSW_StartVideo(1)",
                                  "KSW_ClearActiveVideo(1)",
                                  "KSW_CreateVideo(1, 1, \"录像*决赛AB\", 1, 2, 124)",
                                  "KSW_CreateVideoDataEx(1, 1, 2, 501)",
                                  "KSW_SetVideoPlayMode(1, 1, 2, 501, 1)",
                                  "KSW_AddActiveVideo(1, 1)",
                                  "StartGame(1, 0)",
                                  "KSW_GetVideoNextDataIndex(1, 1, 1, 0)",
                                  "KSW_GetVideoNextDataIndex(1, 1, 2, 501)",
                              }));
    // 录 C2 BC, 像 CF F1, 决 BE F6, 赛 C8 FC.
    EXPECT_EQ(library_.titles.value(0), Hex("C2 BC CF F1 2A BE F6 C8 FC 41 42"));

    // Waiting for the message first makes sure the peer and its bytes exist.
    ASSERT_EQ(Bodies(1).size(), 1);
    const QByteArray sent = server_.LastPeer()->BytesReceived();
    ASSERT_EQ(sent.size(), 45) << "one datagram";
    // 2D 00 is the datagram's own length, 45, low byte first. 37 is 55 in hex, as in RecMsg_55,
    // whose reply repeats the values of this body.
    EXPECT_EQ(sent.left(5), Hex("FF FF 2D 00 37"));
    EXPECT_EQ(sent.mid(7, 12), QByteArray(12, '\0'));
    // Low byte first: E9 03 is video 1001, 0B and 0C are 11 and 12, F5 01 is 501. The zeros after
    // 1001 and after 501 are the first packs wanted, none being held yet.
    EXPECT_EQ(sent.mid(19), Hex("07 00 01 00 E9 03 00 00 00 00 00 00 0B 00 00 00 0C 00 00 00 F5 01 00 00 00 00"));

    const korvath::VideoItem& entry = *VideoList().vList.at(1);
    EXPECT_EQ(entry.videoState, 1);
    EXPECT_EQ(entry.starttime, 100000u);
    EXPECT_EQ(korvath::Video().videoLinkHost, QStringLiteral("127.0.0.1"));
}

TEST_F(StartGameVideoTest, TheKindNamesTheTitleAndThePlayMode) {
    const struct {
        uint8_t kind;
        const char* title;
        int replay;
    } cases[] = {{0, "直播*决赛", 0}, {1, "录像*决赛", 1}, {5, "*决赛", 1}};
    int16_t index = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new id for each kind makes a new entry, so the list position and the library's video
        // number rise together, 1 to 3. The clock can stand still because none of them was started
        // before.
        korvath::VideoInfos().VideoInfoList.append(Listed(2000 + c.kind, c.kind, QStringLiteral("决赛")));
        library_.calls.clear();
        StartGameVideo(1, ++index);
        EXPECT_TRUE(library_.calls.contains(QStringLiteral("KSW_CreateVideo(1, %1, \"%2\", 1, 2, 124)").arg(index).arg(QString::fromUtf8(c.title))))
            << library_.calls.join('\n').toStdString();
        EXPECT_TRUE(library_.calls.contains(QStringLiteral("KSW_SetVideoPlayMode(1, %1, 2, 501, %2)").arg(index).arg(c.replay)));
    }
}

TEST_F(StartGameVideoTest, RepeatsAndMissingRoomsStartNothing) {
    korvath::VideoInfos().VideoInfoList.append(Listed(1001, 1, QStringLiteral("决赛")));
    const QStringList service{"KSW_AddVideoServer(1, \"\", 0)", "KSW_StartVideo(1)"};

    // No game or room: the entry is appended once, the service made, nothing else.
    korvath::Catalog().CurRoomId = 0;
    StartGameVideo(1, 1);
    StartGameVideo(1, 1);
    EXPECT_EQ(library_.calls, service);
    EXPECT_EQ(VideoList().count(), 1);
    EnterRoom(room_);

    // The clock has not moved since the two refused starts, so a refused start does not set off
    // the 2000 ms wait.
    StartGameVideo(1, 1);
    ASSERT_EQ(Bodies(1).size(), 1);
    library_.calls.clear();
    clock_.Advance(1999);
    StartGameVideo(1, 1);
    EXPECT_TRUE(library_.calls.isEmpty()) << "within 2000 ms of its start";
    // 1999 + 1 = 2000 ms, so the time limit no longer holds the start back and only curVideoIdx
    // can.
    clock_.Advance(1);
    VideoList().curVideoIdx = 1;
    StartGameVideo(1, 1);
    EXPECT_TRUE(library_.calls.isEmpty()) << "while its data is received";

    // After its 56 it starts again on the same entry and asks for what the library lacks.
    VideoList().curVideoIdx = 0;
    // The library now answers 37 for the video data and 5 for the commentary. They reappear in the
    // second request as 25 00 00 00, which is 0x25 = 37, and 05 00 00 00.
    library_.nextIndex = {{{1, 1}, 37}, {{1, 2}, 5}};
    StartGameVideo(1, 1);
    EXPECT_TRUE(library_.calls.contains(QStringLiteral("KSW_AddActiveVideo(1, 1)")));
    // The service is made once; a later start only goes through the steps for the video.
    EXPECT_FALSE(library_.calls.contains(service[0]));
    EXPECT_EQ(VideoList().count(), 1);
    const QList<QByteArray> bodies = Bodies(2);
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[1], Hex("07 00 01 00 E9 03 00 00 25 00 00 00 0B 00 00 00 0C 00 00 00 F5 01 05 00 00 00"));

    // Another video takes the next number; the first, picked again, keeps its own.
    korvath::VideoInfos().VideoInfoList.append(Listed(1002, 1, QStringLiteral("半决赛")));
    clock_.Advance(2000);
    StartGameVideo(1, 2);
    clock_.Advance(2000);
    library_.calls.clear();
    StartGameVideo(1, 1);
    EXPECT_TRUE(library_.calls.contains(QStringLiteral("KSW_AddActiveVideo(1, 1)")));
    EXPECT_EQ(VideoList().count(), 2);

    // An index outside the list does nothing.
    library_.calls.clear();
    // Two videos are listed, so 1 and 2 are valid and these are the nearest positions outside.
    StartGameVideo(1, 0);
    StartGameVideo(1, 3);
    EXPECT_TRUE(library_.calls.isEmpty());
}

TEST_F(StartGameVideoTest, ARoomOnAnotherServerMovesTheLink) {
    QList<QPair<QString, int32_t>> connects;
    // Takes the place of the real connect, so nothing leaves the machine and each connect is
    // noted. Returning 0 counts as connected, as the last check shows.
    korvath::SetUdpConnect([&](const QString& host, int32_t port) {
        connects.append({host, port});
        return 0;
    });
    korvath::Deployment().videoPort = 9999;
    korvath::VideoInfos().VideoInfoList.append(Listed(1001, 1, QStringLiteral("决赛")));
    korvath::VideoInfos().VideoInfoList.append(Listed(1002, 1, QStringLiteral("半决赛")));
    StartGameVideo(1, 1);
    clock_.Advance(2000);
    StartGameVideo(1, 2);
    auto other = std::make_shared<korvath::cls_room>();
    other->roomid = 8;
    other->ip = QStringLiteral("2");
    EnterRoom(other);
    clock_.Advance(2000);
    StartGameVideo(1, 1);
    EXPECT_EQ(connects, (QList<QPair<QString, int32_t>>{{"127.0.0.1", 9999}, {"127.0.0.2", 9999}}));
    EXPECT_TRUE(korvath::Video().videoLinkConnected);
}

// The client withdraws the offer when the game started for it has ended,
// joined or not; only that game's end counts, and only once. War3 leaving
// the video is the replay library's to judge.
TEST_F(StartGameVideoTest, TheOfferGoesWhenTheGameStartedForItEnds) {
    korvath::VideoInfos().VideoInfoList.append(Listed(1001, 0, QStringLiteral("决赛")));
    const struct {
        int16_t offer;  // the list entry offered first; 0 none
        int32_t gameEnded;
        bool withdrawn;
    } steps[] = {{0, 1, false}, {1, 2, false}, {0, 1, true}, {0, 1, false}};
    int i = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(i++);
        if (step.offer != 0) {
            clock_.Advance(2000);
            StartGameVideo(1, step.offer);
            ASSERT_EQ(VideoList().offered.idx, step.offer);
        }
        // StartGameVideo itself calls KSW_ClearActiveVideo(1), so the record is cleared after it,
        // or a withdrawal could not be told apart.
        library_.calls.clear();
        korvath::OfferedGameEnded(step.gameEnded);
        EXPECT_EQ(library_.calls, step.withdrawn ? QStringList{"KSW_ClearActiveVideo(1)"} : QStringList{});
    }
}

}  // namespace
