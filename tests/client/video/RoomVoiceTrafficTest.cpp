// Room voice on the game link: what goes out as the timers tick, and what a
// received message 110 does.
#include "../net/senders/SenderTestSupport.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "client/shellmain/ShellMainState.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/RoomVoiceReceive.h"
#include "client/video/RoomVoiceSend.h"
#include "client/video/videostateapi/VideoState.h"

#include <deque>

namespace korvath {
namespace {

using nettest::Hex;

// The library's room-voice side: packs handed out from a queue, every call
// written down.
class FakeRoomVoiceLibrary final : public RoomVoiceLibraryApi {
public:
    // The kind decides what the sender does: 1 is a header that must be acknowledged, 2 is audio,
    // and a pack of kind 0 is dropped.
    struct Pack {
        int32_t kind;
        QByteArray bytes;
    };
    std::deque<Pack> packs;
    // Counts the calls that find an empty queue as well, so it shows whether the sender asked at
    // all.
    int takes = 0;
    QList<QByteArray> appended;
    QStringList calls;

    // Hands out one pack per call: the bytes go to the caller's buffer, their number to length,
    // and the kind is the return value. An empty queue gives kind 0 and length 0. The copy has no
    // bound, so the buffer must hold the longest pack queued.
    int32_t KSW_GetSoundData_Room(uint8_t* buffer, int32_t* length) override {
        ++takes;
        *length = 0;
        if (packs.empty()) return 0;
        const Pack pack = packs.front();
        packs.pop_front();
        std::copy(pack.bytes.begin(), pack.bytes.end(), buffer);
        *length = static_cast<int32_t>(pack.bytes.size());
        return pack.kind;
    }
    int32_t KSW_AppendSoundData_Room(const uint8_t* buffer, int32_t size, int32_t reserved) override {
        appended << QByteArray(reinterpret_cast<const char*>(buffer), size);
        calls << QStringLiteral("KSW_AppendSoundData_Room(%1, %2)").arg(size).arg(reserved);
        return 0;
    }
    void KSW_StopSoundRecord(uint8_t room) override { calls << QStringLiteral("KSW_StopSoundRecord(%1)").arg(room); }
    void KSW_StartSoundRecord(uint8_t room) override { calls << QStringLiteral("KSW_StartSoundRecord(%1)").arg(room); }
    void KSW_StartSoundPlay(uint8_t room) override { calls << QStringLiteral("KSW_StartSoundPlay(%1)").arg(room); }
    void KSW_StopSoundPlay(uint8_t room) override { calls << QStringLiteral("KSW_StopSoundPlay(%1)").arg(room); }
};

class RoomVoiceTrafficTest : public nettest::SenderTest {
protected:
    void SetUp() override {
        SenderTest::SetUp();
        Video() = {};
        // The seat opens each body sent, as two bytes with the low one first: 07 00.
        ShellMain().MyInfo.playerinfo.seat = 7;
        socket_ = ConnectFakeGameNet();
        // Two hooks replace the real ones: one returns the fake library, the other records when
        // the voice timer is switched.
        SetRoomVoiceCalls({[this]() -> RoomVoiceLibraryApi* { return &library_; },
                           [this](bool on) { timer_ << (on ? QStringLiteral("on") : QStringLiteral("off")); }});
        RegisterRoomVoiceReply(Net().dispatch);
    }
    void TearDown() override {
        // The hooks capture this fixture, so they are removed before it goes away.
        SetRoomVoiceCalls({});
        ShellMain().MyInfo = {};
        Video() = {};
        SenderTest::TearDown();
    }
    // The 110 bodies sent since the last call.
    QList<QByteArray> Sent() {
        QList<QByteArray> bodies;
        // Byte 4 of a frame is the message number. Frames with another number are left out of the
        // result, but the clear below drops them too.
        for (const QByteArray& frame : socket_->sent)
            if (static_cast<uint8_t>(frame[4]) == 110) bodies << frame.mid(kFrameHeaderSize);
        socket_->sent.clear();
        return bodies;
    }
    // A body as the link hands it over: with one zero appended.
    static void Receive(const QByteArray& body) { Net().dispatch.MsgRecv_ReceiveMessageEx(110, 1, body + '\0'); }

    platform::FakeSocketControl* socket_ = nullptr;
    FakeRoomVoiceLibrary library_;
    QStringList timer_;
};

// A body is the seat (2 bytes), a type (1 voice, 2 acknowledgement, 3 stop), a check id (2 bytes,
// low one first) and the pack. Headers go out with D2 04, which is 1234, and audio with 0.
// VoiceHeadState is 255 while a header waits for its acknowledgement and 0 otherwise.
TEST_F(RoomVoiceTrafficTest, AHeaderRepeatsUntilAcknowledgedThenAudioFollowsOnePerTick) {
    const QByteArray head = Hex("0B 00 00 00 00 00 02 01 76 6F 72 62 69 73");
    const QByteArray audio1 = Hex("04 00 64 00 00 00 03 4F 67 67");
    const QByteArray audio2 = Hex("04 00 C8 00 00 00 03 53 00 01");
    Video().RoomVoiceOn = true;
    library_.packs = {{1, head}, {2, audio1}, {2, audio2}};

    SendRoomVoice();
    EXPECT_EQ(Sent(), QList<QByteArray>{Hex("07 00 01 D2 04") + head});
    EXPECT_EQ(Video().VoiceHeadState, 255);
    SendRoomVoice();
    EXPECT_EQ(library_.takes, 1) << "nothing is fetched while the header waits";
    // The resend has its own call: each CheckSendHead sends the stored header once more while the
    // state is 255, and nothing after that.
    CheckSendHead();
    CheckSendHead();
    EXPECT_EQ(Sent(), QList<QByteArray>(2, Hex("07 00 01 D2 04") + head));

    // Any acknowledgement releases it, whatever its seat and check id.
    Receive(Hex("09 00 02 00 00"));
    EXPECT_EQ(Video().VoiceHeadState, 0);
    CheckSendHead();
    EXPECT_TRUE(Sent().isEmpty());
    SendRoomVoice();
    EXPECT_EQ(Sent(), QList<QByteArray>{Hex("07 00 01 00 00") + audio1});
    SendRoomVoice();
    EXPECT_EQ(Sent(), QList<QByteArray>{Hex("07 00 01 00 00") + audio2});

    // Nothing goes out for other kinds or empty packs; a later header (a new
    // recording) starts the wait again.
    const QByteArray head2 = Hex("05 00 00 00 00 00 02 68 65 61 64");
    // Kind 0 is dropped although it has bytes, and kind 2 because it has none. Both are still
    // taken from the queue, one per tick.
    library_.packs = {{0, Hex("05 00 00 00 00 00 04 01 02 03 04")}, {2, {}}, {1, head2}};
    SendRoomVoice();
    SendRoomVoice();
    EXPECT_TRUE(Sent().isEmpty());
    SendRoomVoice();
    EXPECT_EQ(Sent(), QList<QByteArray>{Hex("07 00 01 D2 04") + head2});
    EXPECT_EQ(Video().VoiceHeadState, 255);
    // The header is stored in the shared state because the resends are built from it, not fetched
    // again.
    EXPECT_EQ(Video().VoiceHeadData, head2);
    EXPECT_EQ(Video().VoiceHeadLen, head2.size());

    // The wait is released by hand, so that the switched-off voice is the only thing left that can
    // stop the fetch.
    Video().VoiceHeadState = 0;
    Video().RoomVoiceOn = false;
    SendRoomVoice();
    // Three packs from each of the two queues; neither the tick during the first wait nor this
    // last one asked the library.
    EXPECT_EQ(library_.takes, 6) << "nothing is fetched while room voice is off";
}

// The five bytes before the pack count too: 8168 + 5 = 8173.
TEST_F(RoomVoiceTrafficTest, APackAFrameCannotCarryIsLoggedNotSentAndAHeaderNotSentIsNotKept) {
    // 8,173 body bytes fill a frame: a pack of 8,168 bytes goes out, one of
    // 8,169 does not.
    const QByteArray fits(8168, 'a');
    const QByteArray tooLong(8169, 'h');
    Video().RoomVoiceOn = true;
    library_.packs = {{1, tooLong}, {2, fits}, {2, tooLong}};
    SendRoomVoice();
    EXPECT_TRUE(Sent().isEmpty());
    // Had the unsent header been kept, the state would be 255 and the audio below would wait for
    // an acknowledgement that can't come.
    EXPECT_EQ(Video().VoiceHeadState, 0);
    EXPECT_EQ(Video().VoiceHeadLen, 0);
    CheckSendHead();
    EXPECT_TRUE(Sent().isEmpty());
    SendRoomVoice();
    EXPECT_EQ(Sent(), QList<QByteArray>{Hex("07 00 01 00 00") + fits});
    SendRoomVoice();
    EXPECT_TRUE(Sent().isEmpty());
    ASSERT_EQ(logLines_.size(), 2);
    EXPECT_TRUE(logLines_[0].contains(QStringLiteral("8169 bytes not sent"))) << logLines_[0].toStdString();
    EXPECT_TRUE(NetLogLines().isEmpty());
}

// Voice is answered only when its check id is above 0; FF FF reads as -1. The answer carries our
// own seat 7, type 2 and the sender's id. Voice is handed to the library even when it has no data.
// The last case is five bytes long with the appended zero, so counting that zero as body would
// give check id D2 00, 210, and a wrong answer.
TEST_F(RoomVoiceTrafficTest, ReceivedMessages) {
    const struct {
        const char* name;
        QByteArray body;
        QList<QByteArray> answers;
        QList<QByteArray> appended;
        QStringList stops;
        uint8_t headState;
        bool voiceOn;
        QStringList timer;
    } cases[] = {
        {"voice asking for an acknowledgement", Hex("09 00 01 D2 04 AA BB CC"), {Hex("07 00 02 D2 04")}, {Hex("AA BB CC")},
         {}, 255, true, {}},
        {"voice of check id 0", Hex("09 00 01 00 00 AA"), {}, {Hex("AA")}, {}, 255, true, {}},
        {"voice of a negative check id", Hex("09 00 01 FF FF AA"), {}, {Hex("AA")}, {}, 255, true, {}},
        {"voice without data, acknowledged", Hex("09 00 01 D2 04"), {Hex("07 00 02 D2 04")}, {QByteArray()}, {}, 255, true,
         {}},
        {"voice without data, check id 0", Hex("09 00 01 00 00"), {}, {QByteArray()}, {}, 255, true, {}},
        {"acknowledgement from any seat", Hex("0C 00 02 01 00"), {}, {}, {}, 0, true, {}},
        {"stop", Hex("00 00 03 00 00"), {}, {}, {QStringLiteral("KSW_StopSoundRecord(255)")}, 0, false, {"off"}},
        {"another frame type", Hex("09 00 04 D2 04 AA"), {}, {}, {}, 255, true, {}},
        {"shorter than its header", Hex("09 00 01 D2"), {}, {}, {}, 255, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts with a waiting header and voice switched on, so the final values show
        // what the message itself changed: an acknowledgement clears only the wait, a stop clears
        // both and switches the timer off.
        Video().VoiceHeadState = 255;
        Video().RoomVoiceOn = true;
        library_.appended.clear();
        library_.calls.clear();
        timer_.clear();
        Receive(c.body);
        EXPECT_EQ(Sent(), c.answers);
        EXPECT_EQ(library_.appended, c.appended);
        // The append calls are already checked through their bytes, which leaves only the stop
        // call to compare.
        library_.calls.removeIf([](const QString& call) { return call.startsWith(QStringLiteral("KSW_Append")); });
        EXPECT_EQ(library_.calls, c.stops);
        EXPECT_EQ(Video().VoiceHeadState, c.headState);
        EXPECT_EQ(Video().RoomVoiceOn, c.voiceOn);
        EXPECT_EQ(timer_, c.timer);
    }
}

// Repeats are not filtered out: a sender whose acknowledgement was lost goes on resending, so each
// copy has to be answered. The pack begins after the five leading bytes and is 11 bytes long.
TEST_F(RoomVoiceTrafficTest, EveryResentHeaderIsAcknowledgedAndPlayed) {
    const QByteArray body = Hex("09 00 01 D2 04 0B 00 00 00 00 00 02 68 65 61 64");
    for (int i = 0; i < 3; ++i) Receive(body);
    EXPECT_EQ(Sent(), QList<QByteArray>(3, Hex("07 00 02 D2 04")));
    EXPECT_EQ(library_.appended, QList<QByteArray>(3, body.mid(5)));
    EXPECT_EQ(library_.calls, QStringList(3, QStringLiteral("KSW_AppendSoundData_Room(11, 0)")));
}

}  // namespace
}  // namespace korvath
