// A commentary over a watched video: in the video room "录像厅" the stand-in
// War3 watches the recorded final; the game module asks to record, the room
// server opens a commentary stream, and the commentator's voice and camera
// coordinates go up pack by pack until War3 leaves. The server then lists
// the video with the new commentary, and the next watcher of it gets the
// commentator's coordinates back in the game module.
#include "VideoRoadFixture.h"

#include "client/catalog/GameTable.h"
#include "client/game/start/War3Folder.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/UrlOpener.h"
#include "client/app/ReplayLibrary.h"
#include "client/ui/widgets/ucListWidget.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoList.h"
#include "client/video/frmVideoRoom.h"
#include "testkit/video/CommentaryStore.h"
#include "testkit/video/SampleVideoContent.h"
#include "testkit/war3/SampleReplay.h"
#include "testkit/war3/StandInGameModule.h"
#include "testkit/war3/War3Packets.h"
#include "testkit/war3/War3StartRecord.h"

#include <QFile>
#include <QJsonArray>
#include <QtEndian>
#include <cmath>
#include <csignal>
#include <map>

namespace korvath::road {
namespace {

constexpr int16_t kVid = 1;
// The recorded final's video id.
constexpr uint32_t kFinal = 6001;
constexpr uint16_t kFirstAudio = testkit::CommentaryStore::kFirstAudioId;
constexpr char kCoordinates = 0x04;

std::vector<uint8_t> Bytes(const QByteArray& bytes) { return {bytes.begin(), bytes.end()}; }

// Two seconds of a 440 Hz tone as the null microphone plays it: 16-bit
// samples, two channels, 11,025 Hz.
QByteArray Tone() {
    QByteArray pcm;
    for (int i = 0; i < 2 * 11025; ++i) {
        const auto sample = static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / 11025.0));
        for (int channel = 0; channel < 2; ++channel) {
            pcm += static_cast<char>(sample & 0xFF);
            pcm += static_cast<char>((sample >> 8) & 0xFF);
        }
    }
    return pcm;
}

// Whether process `pid` catches SIGUSR1: the stand-in War3 takes it for the
// player's key once it has linked to the game module; before that the signal
// would end it.
bool CatchesUsr1(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGUSR1 - 1)) & 1;
    return false;
}

// The commands of a stored commentary's packs, in order.
QList<int> Commands(const QList<QByteArray>& packs) {
    QList<int> commands;
    for (const QByteArray& pack : packs) commands << (pack.size() > 6 ? static_cast<uint8_t>(pack[6]) : -1);
    return commands;
}

class CommentaryRoad : public VideoRoadFixture {
protected:
    void SetUp() override {
        VideoRoadFixture::SetUp();
        // The module's record key: type 10, value 0.
        qputenv("KORVATH_WAR3_SEND_ON_USR1", "10,0,");
        // The commentator speaks: the null microphone plays a tone.
        QFile tone(program_.filePath(QStringLiteral("tone.raw")));
        ASSERT_TRUE(tone.open(QIODevice::WriteOnly));
        tone.write(Tone());
        tone.close();
        qputenv("KORVATH_NULL_AUDIO_INPUT", QFile::encodeName(tone.fileName()));
    }
    void TearDown() override {
        qunsetenv("KORVATH_NULL_AUDIO_INPUT");
        qunsetenv("KORVATH_WAR3_SEND_ON_USR1");
        VideoRoadFixture::TearDown();
    }

    // What the video server received of one type, in order.
    QList<testkit::ServerMessage> VideoMessages(int cmdType) const {
        QList<testkit::ServerMessage> messages;
        for (const testkit::ServerMessage& m : links_->Video().Received())
            if (m.cmdType == cmdType) messages << m;
        return messages;
    }
    // The coordinate packets of a stored commentary, as the module sent them.
    std::vector<std::vector<uint8_t>> StoredCoordinates(uint16_t audioId) const {
        std::vector<std::vector<uint8_t>> packets;
        for (const QByteArray& pack : links_->Videos().Commentaries().Packs(audioId))
            if (pack.size() > 6 && pack[6] == kCoordinates) packets.push_back(Bytes(pack.mid(7)));
        return packets;
    }
    // The messages the client sent the game module of the latest War3.
    static QList<int> ModuleMessageTypes() {
        QList<int> types;
        const auto records = testkit::ReadWar3StartRecords();
        if (records.empty()) return types;
        for (const QJsonValue& m : records.back().value(QStringLiteral("messages")).toArray())
            types << m.toObject().value(QStringLiteral("type")).toInt();
        return types;
    }
    // The commentator's key in the latest War3, its camera moves and its
    // leaving; the commentary is uploaded and closed. The coordinate packets
    // sent, in order.
    std::vector<std::vector<uint8_t>> Comment(testkit::StandInWar3& war3, testkit::StandInGameModule& module,
                                              uint16_t audioId) {
        const qsizetype asked = VideoMessages(58).size();
        const qsizetype closed = VideoMessages(59).size();
        // The client asks to record the video War3 is in as the replay
        // library tells it, and drops a key pressed before that.
        EXPECT_TRUE(bound_.WaitUntil("the replay library has War3 in the video",
                                     [] { return Quillbay().KSW_GetCurLocalVideoId() == kVid; }));
        const qint64 game = war3Pids_.back();
        EXPECT_TRUE(bound_.WaitUntil("War3 takes the player's key", [&] { return CatchesUsr1(game); }));
        kill(static_cast<pid_t>(game), SIGUSR1);
        EXPECT_TRUE(bound_.WaitUntil("the client asks the video server to record",
                                     [&] { return VideoMessages(58).size() == asked + 1; }));
        EXPECT_TRUE(
            bound_.WaitUntil("the video records", [&] { return VideoList().vList.at(kVid)->recordState == 2; }));
        EXPECT_EQ(VideoList().vList.at(kVid)->audioId, audioId);
        EXPECT_EQ(VideoList().recordIdx, kVid);
        EXPECT_TRUE(bound_.WaitUntil("the module hears that the recording runs",
                                     [] { return ModuleMessageTypes().contains(10); }));

        std::vector<std::vector<uint8_t>> sent;
        for (float x : {1.5F, -20.25F, 300.0F}) {
            module.SendCoordinates(x, x / 2);
            sent.push_back(testkit::war3::Coordinates(x, x / 2));
        }
        EXPECT_TRUE(bound_.WaitUntil("the coordinates are stored",
                                     [&] { return StoredCoordinates(audioId).size() == sent.size(); }))
            << StoredCoordinates(audioId).size() << " of " << sent.size() << ", the stored packs' commands "
            << ::testing::PrintToString(Commands(links_->Videos().Commentaries().Packs(audioId)));
        EXPECT_TRUE(bound_.WaitUntil("the voice goes up with the coordinates", [&] {
            return Commands(links_->Videos().Commentaries().Packs(audioId)).contains(testkit::commentary::kAudio);
        }));

        war3.Leave();
        war3.Disconnect();
        EXPECT_TRUE(bound_.WaitUntil("the client closes the commentary once War3 has left",
                                     [&] { return VideoMessages(59).size() == closed + 1; }));
        EXPECT_TRUE(bound_.WaitUntil("the recording ends", [&] { return VideoList().recordIdx == 0; }));
        EXPECT_EQ(VideoList().vList.at(kVid)->recordState, 3);
        return sent;
    }
};

TEST_F(CommentaryRoad, ACommentaryIsUploadedWhileWatchingAndPlaysForTheNextWatcher) {
    Deployment().videoPort = links_->Video().Port();
    frmMain& main = StartInTheVideoRoom();
    ASSERT_TRUE(InRoom());
    frmVideoRoom& page = LoadedPage<frmVideoRoom>();
    ucList& rows = page.vList->List();
    ASSERT_TRUE(bound_.WaitUntil("the room lists its videos", [&] { return rows.ListCount() > kRecordedRow; }));
    ASSERT_EQ(rows.ListItem(kRecordedRow)->SubItem(1)->text, QStringLiteral("昨晚的决赛录像"));
    // Its recorded game is over a few seconds after War3 joins, and War3 then
    // leaves it: on a slow machine before the commentator is done. Here the
    // game goes on for as long as the waits of the stretch may last.
    testkit::VideoRecording recording = testkit::SampleRecording(kFinal, QString());
    recording.gameMs = testkit::sample::kFirstActionsAt + static_cast<uint32_t>(bound_.RemainingMs());
    links_->Videos().SetContent(kFinal, testkit::MakeVideoContent(recording));
    DoubleClick(*page.vList, QPoint(200, 26 * kRecordedRow + 13));
    ASSERT_EQ(VideoList().count(), 1);
    ASSERT_TRUE(War3Started());
    ASSERT_TRUE(JoinTheVideo(war3_, kVid));
    testkit::StandInGameModule module;
    ASSERT_NE(module.ConnectFirst(controlFirst_, static_cast<uint16_t>(controlFirst_ + 9),
                                  std::chrono::milliseconds(bound_.RemainingMs())),
              0)
        << "the game module reaches the client's game link";

    // The record request names the watched video; the upload goes to the new stream.
    const std::vector<std::vector<uint8_t>> sent = Comment(war3_, module, kFirstAudio);
    ASSERT_FALSE(HasFailure());
    const QByteArray seat = RoomBodies(57).front().left(2);
    EXPECT_EQ(VideoMessages(58).front().raw.chopped(1), seat + QByteArray::fromHex("0100 71170000 0b000000 00000000"));
    EXPECT_EQ(VideoMessages(59).size(), 1);
    EXPECT_EQ(VideoMessages(59).front().raw.chopped(1),
              seat + QByteArray::fromHex("0100 71170000 0b000000 00000000 591b"));

    // What was stored is every uploaded pack in order, each one whole, the
    // coordinates byte for byte as the module sent them.
    const QList<QByteArray> stored = links_->Videos().Commentaries().Packs(kFirstAudio);
    QList<QByteArray> uploaded;
    for (const testkit::ServerMessage& m : VideoMessages(61)) {
        EXPECT_EQ(m.body.left(4), seat + QByteArray::fromHex("591b"));
        uploaded << m.body.mid(4).chopped(1);
    }
    EXPECT_EQ(uploaded, stored);
    // Voice and coordinates are each in time order; between the two kinds a
    // voice pack encoded late may follow a newer coordinate pack already sent.
    std::map<bool, uint32_t> last;
    for (const QByteArray& pack : stored) {
        EXPECT_EQ(static_cast<uint8_t>(pack[0]) | static_cast<uint8_t>(pack[1]) << 8, pack.size() - 6) << "one whole pack";
        const uint32_t time = qFromLittleEndian<uint32_t>(pack.constData() + 2);
        uint32_t& lastOfKind = last[pack.size() > 6 && pack[6] == kCoordinates];
        EXPECT_GE(time, lastOfKind) << "in time order";
        lastOfKind = time;
    }
    EXPECT_EQ(StoredCoordinates(kFirstAudio), sent);
    EXPECT_EQ(Commands(stored).value(0), testkit::commentary::kHead) << "the voice's header pages first";

    // The room's list names the new commentary; the video picked again from
    // it plays the commentator's coordinates to the next watcher's module.
    ASSERT_TRUE(bound_.WaitUntil("the room's list names the new commentary", [] {
        const VideoInfo* listed = VideoInfos().VideoInfoList.at(kRecordedRow + 1);
        return listed && listed->audioId == kFirstAudio;
    }));
    for (qint64 pid : war3Pids_) kill(static_cast<pid_t>(pid), SIGTERM);
    ASSERT_TRUE(bound_.WaitUntil("the client sees War3 end", [] { return Catalog().GameList.at(1)->runState == 0; }));
    war3_.Stop();
    testkit::StandInWar3 watcher{{.lanPort = war3_.LanPort()}};
    ASSERT_TRUE(watcher.Start());
    DoubleClick(*page.vList, QPoint(200, 26 * kRecordedRow + 13));
    ASSERT_EQ(VideoList().count(), 1) << "the same entry and library video";
    ASSERT_TRUE(War3Started());
    ASSERT_TRUE(JoinTheVideo(watcher, kVid));
    testkit::StandInGameModule next;
    ASSERT_NE(next.ConnectFirst(controlFirst_, static_cast<uint16_t>(controlFirst_ + 9),
                                std::chrono::milliseconds(bound_.RemainingMs())),
              0)
        << "the next watcher's game module reaches the client's game link";
    std::vector<std::vector<uint8_t>> replayed;
    ASSERT_TRUE(bound_.WaitUntil("the commentator's coordinates reach the next watcher's module", [&] {
        replayed.clear();
        for (const testkit::RecordedPacket& packet : next.Packets())
            if (packet.Type() == kCoordinates) replayed.push_back(packet.bytes);
        return replayed.size() >= sent.size();
    }));
    EXPECT_EQ(replayed, sent);

    // A second commentary in the same run records and uploads its own
    // coordinates before its close: the first one's end switched the
    // library's commentary recording off.
    const std::vector<std::vector<uint8_t>> again = Comment(watcher, next, kFirstAudio + 1);
    EXPECT_EQ(StoredCoordinates(kFirstAudio + 1), again);
    const QList<testkit::ServerMessage>& received = links_->Video().Received();
    qsizetype lastUpload = -1;
    qsizetype secondClose = -1;
    for (qsizetype i = 0; i < received.size(); ++i) {
        if (received[i].cmdType == 61 && received[i].body.mid(2, 2) == QByteArray::fromHex("5a1b")) lastUpload = i;
        if (received[i].cmdType == 59) secondClose = i;
    }
    ASSERT_GE(lastUpload, 0) << "the second commentary was uploaded";
    EXPECT_LT(lastUpload, secondClose);
    EXPECT_EQ(VideoMessages(59).size(), 2);
    watcher.Stop();

    // Quitting ends the library's video service before the library itself:
    // the end of the service is logged, the video cleared and ended, then the
    // library destroyed; afterwards it holds no service that still knows the video.
    ASSERT_GT(Quillbay().KSW_GetVideoNextDataIndex(1, kVid, 1, 0), 0);
    SetUrlOpenerHook([](const QString&) { return true; });
    RecordingReplay replay(*main.Logic().Replay());
    main.Logic().Libraries().replay = &replay;
    const qsizetype before = log_.size();
    main.close();
    SetUrlOpenerHook(nullptr);
    EXPECT_EQ(ends_, 1);
    const QStringList logged = log_.mid(before);
    EXPECT_TRUE(logged.contains(QStringLiteral("程序结束，同时关闭视频服务，清空视频列表"))) << logged.join(u'\n').toStdString();
    EXPECT_EQ(replay.calls.join(QStringLiteral(", ")).toStdString(), "KSW_ClearActiveVideo 1, KSW_EndVideo 1, KSW_Destroy");
    EXPECT_EQ(Quillbay().KSW_GetVideoNextDataIndex(1, kVid, 1, 0), 0);
}

}  // namespace
}  // namespace korvath::road
