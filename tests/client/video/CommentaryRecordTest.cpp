/*
 * Follows a commentary from request to close: StartRecord asks the server for the joined video
 * with a message 58, RecMsg_58 takes the answer and starts the recording, and RecMsg_59 ends a
 * received stream. They share VideoList, where recordIdx and curAudioIdx count entries from 1 and
 * 0 means none. As the tests use it, an entry's recordState is 0 when idle, 1 when asked, 2 while
 * recording and 3 once the upload has asked to close. Requests travel over a real UDP link, while
 * answers are handed straight to the handlers.
 */
#include "VideoTestSupport.h"

#include "client/net/senders/VideoLinkSenders.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/video/CommentaryCalls.h"
#include "client/video/RecordReplies.h"
#include "client/video/StartRecord.h"
#include "platform/dunmere/DunmereLibrary.h"
#include "testkit/net/EventWait.h"
#include "testkit/net/LinkServer.h"

#include <QDir>

namespace {

using korvath::StartRecord;
using korvath::VideoList;
using nettest::Hex;
using testkit::LinkServer;
using testkit::WaitUntil;

// Two watched videos (1001 and 1002, both 11/12) and a stand-in video
// server on loopback; the library, the game module and the upload timer
// write into one call list.
class CommentaryRecordTest : public videotest::VideoTest {
protected:
    void SetUp() override {
        VideoTest::SetUp();
        for (int32_t id : {1001, 1002}) {
            korvath::VideoItem entry;
            entry.gameType = 1;
            entry.videoId = id;
            entry.ad1 = 11;
            entry.ad2 = 12;
            // Gives 501 and 502, far from the 7001 used in answers, so a changed audioId shows
            // that an answer was taken.
            entry.audioId = static_cast<int16_t>(id - 500);
            VideoList().vList.append(entry);
        }
        // The server listens before the library connects, since the connection needs its port.
        ASSERT_TRUE(server_.Listen());
        const QString staged = QDir(qEnvironmentVariable("KORVATH_PROGRAM_DIR")).filePath(platform::DunmereLibrary::FileName());
        ASSERT_TRUE(platform::Dunmere().Load(staged)) << platform::Dunmere().LastError().toStdString();
        ASSERT_EQ(platform::Dunmere().UDP_Connect(QStringLiteral("127.0.0.1"), server_.Port()), 0);
        korvath::CommentaryCalls calls;
        // Reads joined_ at the time of the call, so a test can change the joined video between two
        // StartRecord calls.
        calls.curLocalVideoId = [this] { return joined_; };
        calls.startSoundRecord = [this](uint8_t room) { calls_ << QStringLiteral("KSW_StartSoundRecord(%1)").arg(room); };
        calls.writeGameLink = [this](int32_t type, int32_t a, int32_t b, const QByteArray& text, int32_t c) {
            calls_ << QStringLiteral("Tessin_WriteData(%1, %2, %3, \"%4\", %5)").arg(type).arg(a).arg(b).arg(QString::fromLatin1(text)).arg(c);
        };
        calls.uploadTimer = [this](bool on) { calls_ << QStringLiteral("TimerUpLoad %1").arg(on ? "on" : "off"); };
        korvath::InstallCommentaryCalls(std::move(calls));
        korvath::SetMessageBoxPool([this](const korvath::MsgBoxRequest& box) { boxes_ << box; });
    }
    // The message box pool and the calls hold lambdas that capture this fixture, so they are
    // removed before it goes away.
    void TearDown() override {
        korvath::SetMessageBoxPool(nullptr);
        korvath::InstallCommentaryCalls({});
        platform::Dunmere().UDP_Close();
        VideoTest::TearDown();
    }

    // What the server got before a marker 55 the test sends last, as
    // "type:body".
    QList<QByteArray> Bodies() {
        // The marker shows that earlier messages have had their turn, which lets a test prove that
        // nothing more was sent without waiting a fixed time. Call this once per test: the
        // received list is not emptied here, so a second wait could end on the first marker.
        korvath::SendMsg_55(0, 0, 0, 0, 0, 0, 0, 0);
        EXPECT_TRUE(WaitUntil([&] { return !server_.Received().isEmpty() && server_.Received().back().cmdType == 55; }));
        QList<QByteArray> bodies;
        // The last byte of the raw message is left out of the comparison, and the marker itself is
        // skipped.
        for (const testkit::ServerMessage& message : server_.Received())
            if (message.cmdType != 55) bodies << QByteArray::number(message.cmdType) + ":" + message.raw.chopped(1).toHex(' ');
        return bodies;
    }
    // The video id is given as four bytes, lowest first: 1001 is 0x3E9, so "E9 03 00 00". The 0B
    // and 0C after it are the entry's ad1 and ad2, 11 and 12.
    static QByteArray RecordStart(const char* videoHex) {
        const QByteArray body = QByteArray("07 00 01 00 ") + videoHex + " 0B 00 00 00 0C 00 00 00";
        return "58:" + Hex(body.constData()).toHex(' ');
    }
    static QStringList Answer(int32_t videoId, int16_t audioId) {
        return {"1", QString::number(videoId), "11", "12", QString::number(audioId)};
    }

    // A position in vList counted from 1, not a video id; 0 means no video is joined.
    int32_t joined_ = 0;
    QStringList calls_;
    QList<korvath::MsgBoxRequest> boxes_;
    LinkServer server_{LinkServer::kUdp, korvath::Net().tables};
};

TEST_F(CommentaryRecordTest, TheJoinedVideoIsAskedForOnce) {
    StartRecord();
    EXPECT_EQ(VideoList().recordIdx, 0) << "no video joined";

    joined_ = 1;
    StartRecord();
    // Entry 1 is already asked for, so the repeat must send nothing; the server sees a single 58.
    StartRecord();
    EXPECT_EQ(Bodies(), QList<QByteArray>{RecordStart("E9 03 00 00")});
    EXPECT_EQ(VideoList().recordIdx, 1);
    EXPECT_EQ(VideoList().vList.at(1)->recordState, 1);
    EXPECT_TRUE(boxes_.isEmpty());
}

TEST_F(CommentaryRecordTest, AnotherVideoIsRefusedWhileARecordingRunsAndAcceptedOnceItsUploadEnded) {
    VideoList().recordIdx = 1;
    VideoList().vList.Write(1)->recordState = 2;
    joined_ = 2;
    StartRecord();
    // Stops the test here if there is no box, as the lines below index the list.
    ASSERT_EQ(boxes_.size(), 1);
    EXPECT_EQ(boxes_[0].text, QStringLiteral("有一个录音正在进行,不能开启新的录音"));
    EXPECT_EQ(boxes_[0].mmType, 101);
    EXPECT_EQ(boxes_[0].sType, 2);
    EXPECT_TRUE(boxes_[0].Tag.isEmpty());
    EXPECT_EQ(VideoList().recordIdx, 1);

    // What the upload tick leaves when it has sent the close request.
    VideoList().vList.Write(1)->recordState = 3;
    // Entry 1 stays at state 3, yet the new request passes: a cleared recordIdx is enough to let
    // another video in.
    VideoList().recordIdx = 0;
    StartRecord();
    EXPECT_EQ(Bodies(), QList<QByteArray>{RecordStart("EA 03 00 00")});
    EXPECT_EQ(VideoList().recordIdx, 2);
    EXPECT_EQ(boxes_.size(), 1);
}

TEST_F(CommentaryRecordTest, AnUnansweredRequestGivesWayToTheVideoWar3WatchesNow) {
    joined_ = 1;
    StartRecord();
    joined_ = 2;
    StartRecord();
    EXPECT_EQ(Bodies(), (QList<QByteArray>{RecordStart("E9 03 00 00"), RecordStart("EA 03 00 00")}));
    EXPECT_TRUE(boxes_.isEmpty());
    // The abandoned entry falls back to 0, which is why its late answer below is ignored and its
    // audioId stays 1001 - 500 = 501.
    EXPECT_EQ(VideoList().vList.at(1)->recordState, 0);
    EXPECT_EQ(VideoList().vList.at(2)->recordState, 1);
    EXPECT_EQ(VideoList().recordIdx, 2);

    // The late answer for the first starts nothing.
    korvath::RecMsg_58(Answer(1001, 7001));
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(VideoList().vList.at(1)->audioId, 501);
    EXPECT_EQ(VideoList().recordIdx, 2);
}

TEST_F(CommentaryRecordTest, TheAnswerStartsTheRecordingOnlyForAnAskedEntry) {
    // State 1 is left out because it alone accepts an answer; the others must keep both the
    // recorder and the audioId untouched.
    for (uint8_t state : {0, 2, 3}) {
        VideoList().vList.Write(1)->recordState = state;
        korvath::RecMsg_58(Answer(1001, 7001));
        EXPECT_TRUE(calls_.isEmpty()) << int(state);
        EXPECT_EQ(VideoList().vList.at(1)->audioId, 501);
    }
    VideoList().vList.Write(1)->recordState = 1;
    VideoList().recordIdx = 1;
    // Entry 1 is waiting, but the answer names 1002, whose own state is 0, so it must not start
    // entry 1.
    korvath::RecMsg_58(Answer(1002, 7001));  // the other video's answer
    EXPECT_TRUE(calls_.isEmpty());

    korvath::RecMsg_58(Answer(1001, 7001));
    // The order is checked too: the game link is written first, then sound recording starts, then
    // the upload timer.
    EXPECT_EQ(calls_, (QStringList{"Tessin_WriteData(10, 0, 0, \"\", 0)", "KSW_StartSoundRecord(0)", "TimerUpLoad on"}));
    const korvath::VideoItem& entry = *VideoList().vList.at(1);
    EXPECT_EQ(entry.recordState, 2);
    EXPECT_EQ(entry.audioId, 7001);
    EXPECT_EQ(VideoList().recordIdx, 1);
}

TEST_F(CommentaryRecordTest, TheCloseEndsThatStreamAndClearsTheCurrentAudioOnlyWhenItIsThatEntry) {
    // A close must match both video and audio id to move audioState from 2 to 4. The current index
    // is cleared only if it points at that entry: with 2 current, closing entry 1 leaves 2. Video
    // 1003 is not in the list, so its close changes nothing.
    const struct {
        QStringList close;
        int16_t curAudioBefore;
        uint8_t audioState1;
        int16_t curAudioAfter;
    } cases[] = {
        {Answer(1001, 501), 1, 4, 0},
        {Answer(1001, 501), 2, 4, 2},   // a late close leaves the commentary being received
        {Answer(1001, 7001), 1, 2, 1},  // another stream of the same video
        {Answer(1003, 501), 1, 2, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.close.join(' ').toStdString() + " current " + std::to_string(c.curAudioBefore));
        // Set again for every case, since a matching close leaves 4 behind.
        VideoList().vList.Write(1)->audioState = 2;
        VideoList().curAudioIdx = c.curAudioBefore;
        korvath::RecMsg_59(c.close);
        EXPECT_EQ(VideoList().vList.at(1)->audioState, c.audioState1);
        EXPECT_EQ(VideoList().curAudioIdx, c.curAudioAfter);
    }
}

}  // namespace
