#include "client/net/NetState.h"
#include "client/app/MainTimerWork.h"
#include "client/shellmain/MainTimers.h"
#include "client/app/ReplayLibrary.h"
#include "client/shellmain/ShellMainState.h"
#include "client/support/ErrorLog.h"
#include "client/video/VideoList.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"
#include "tests/client/shellmain/RoomEntryFixture.h"

#include <QDir>
#include <cstring>
#include <deque>

namespace korvath::test {
namespace {

// Hands out scripted results of KSW_GetVideoData, one a call.
class ScriptedReplay final : public ReplayLibraryApi {
public:
    struct Answer {
        int32_t result;
        QByteArray pack;
    };
    std::deque<Answer> answers;
    int calls = 0;
    // The stops of the recording, with the ones of the upload timer, in order.
    QStringList* events = nullptr;

    bool Load(const QString&) override { return true; }
    QString LastError() const override { return {}; }
    void* KSW_Initialize() override { return nullptr; }
    int32_t KSW_Destroy() override { return 0; }
    void KSW_ClearActiveVideo(int32_t) override {}
    int32_t KSW_EndVideo(int32_t) override { return 0; }
    int32_t KSW_PingHost(const QByteArray&, int32_t, PingResultCallback, void*, bool, int32_t) override { return 0; }
    void KSW_StopSoundRecord(uint8_t room) override { *events << QStringLiteral("KSW_StopSoundRecord(%1)").arg(room); }
    int32_t KSW_GetVideoData(int32_t vdt, int32_t*, int32_t*, int32_t*, uint8_t* buffer, int32_t* length) override {
        ++calls;
        EXPECT_EQ(vdt, 2);
        if (answers.empty()) return 0;
        const Answer a = answers.front();
        answers.pop_front();
        std::memcpy(buffer, a.pack.constData(), static_cast<size_t>(a.pack.size()));
        *length = static_cast<int32_t>(a.pack.size());
        return a.result;
    }
};

// The video link through the staged UDP library to a stand-in video server.
class CommentaryUploadTest : public RoomEntryFixture {
protected:
    void SetUp() override {
        RoomEntryFixture::SetUp();
        SetLogSink([this](const QString& line) { log_ << line; });
        ASSERT_TRUE(video_.Listen());
        const QString staged = QDir(QString::fromLocal8Bit(qgetenv("KORVATH_PROGRAM_DIR")))
                                   .filePath(platform::DunmereLibrary::FileName());
        ASSERT_TRUE(platform::Dunmere().Load(staged)) << platform::Dunmere().LastError().toStdString();
        ASSERT_EQ(platform::Dunmere().UDP_Connect(QStringLiteral("127.0.0.1"), video_.Port()), 0);
        ShellMain().MyInfo.playerinfo.seat = 7;
        VideoItem item;
        item.videoId = 9001;
        item.starttime = 1700000000;
        item.ad1 = 31;
        item.ad2 = 32;
        item.audioId = 12;
        item.recordState = 2;
        VideoList().vList.append(VideoItem{});
        VideoList().vList.append(item);
        VideoList().recordIdx = 2;
        work_.SetReplay(&replay_);
        timers_.SetOn(MainTimer::TimerUpLoad, true);
        replay_.events = &events_;
        timers_.switched = [this](MainTimer timer, bool on) {
            events_ << QStringLiteral("%1 %2").arg(MainTimers::Name(timer), on ? "on" : "off");
        };
    }
    void TearDown() override {
        platform::Dunmere().UDP_Close();
        RoomEntryFixture::TearDown();
    }

    MainTimers timers_;
    MainTimerWork work_{timers_};
    ScriptedReplay replay_;
    testkit::LinkServer video_{testkit::LinkServer::kUdp, Net().tables};
    QStringList log_;
    QStringList events_;
};

TEST_F(CommentaryUploadTest, PacksGoOutOneATickAndTheEndAsksToCloseTheRecording) {
    replay_.answers = {{0, QByteArray("\x01\x02\x00\x03", 4)}, {0, QByteArray()}, {0, QByteArray(300, 'v')}, {1, {}}};
    for (int i = 0; i < 4; ++i) work_.TimerUpLoad_Timer();
    ASSERT_TRUE(testkit::WaitUntil([&] { return video_.Received().size() == 3; }));
    const auto& got = video_.Received();
    EXPECT_EQ(got[0].cmdType, 61);
    EXPECT_EQ(got[0].body.left(8), QByteArray("\x07\x00\x0C\x00\x01\x02\x00\x03", 8));
    EXPECT_EQ(got[1].cmdType, 61);
    EXPECT_EQ(got[1].body.mid(4, 300), QByteArray(300, 'v'));
    EXPECT_EQ(got[2].cmdType, 59);
    EXPECT_EQ(got[2].fields, (QStringList{"7", "1", "9001", "31", "32", "12"}));
    EXPECT_TRUE(log_.contains(QStringLiteral("上传录音数据 idx = 2   aid = 12   size = 4")));
    EXPECT_TRUE(log_.contains(QStringLiteral("录音完毕，请求关闭录音 recordIdx = 2")));
    EXPECT_EQ(VideoList().vList.at(2)->recordState, 3);
    EXPECT_EQ(VideoList().recordIdx, 0);
    EXPECT_FALSE(timers_.IsOn(MainTimer::TimerUpLoad));
    // The commentary switch goes off last, so that the next recording records.
    EXPECT_EQ(events_, (QStringList{"TimerUpLoad off", "KSW_StopSoundRecord(0)"}));

    // A later tick finds nothing to upload and asks the library nothing.
    work_.TimerUpLoad_Timer();
    EXPECT_EQ(replay_.calls, 4);
}

TEST_F(CommentaryUploadTest, AnEntryNotUploadingOrOutOfTheListIsLeftAlone) {
    for (const auto& [idx, state] : {std::pair<int16_t, uint8_t>{2, 1}, {2, 3}, {3, 2}, {0, 2}, {-1, 2}}) {
        VideoList().recordIdx = idx;
        VideoList().vList.Write(2)->recordState = state;
        replay_.answers = {{1, {}}};
        work_.TimerUpLoad_Timer();
        EXPECT_EQ(replay_.calls, 0) << idx << " " << int(state);
    }
    EXPECT_TRUE(timers_.IsOn(MainTimer::TimerUpLoad));
    EXPECT_TRUE(events_.isEmpty());
}

}  // namespace
}  // namespace korvath::test
