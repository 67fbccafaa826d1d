// Room voice in "新手区": with the voice right switched on by its deployment
// setting and a tone in place of a microphone, the user's voice button sends
// the recorded header until vip_2 acknowledges it, then the audio packs,
// each reaching vip_2 byte for byte through the room server; vip_2's voice
// reaches the client's replay library (the calls into it are recorded on
// the way: the library logs beside the test program, where parallel tests
// share its log), its header acknowledged; the room server's stop ends the
// user's speaking.
#include "RoadFixture.h"

#include "client/lobby/RoomVoice.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmNowChat.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/MainTimers.h"
#include "client/app/ReplayLibrary.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/ShellMainState.h"
#include "client/catalog/GameTable.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/ui/widgets/iButton.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/videostateapi/VideoState.h"
#include "testkit/chat/ScriptedPeer.h"
#include "testkit/voice/PeerVoice.h"
#include "testkit/voice/TonePcm.h"
#include "testkit/voice/VoicePacks.h"

#include <QFile>
#include <QLabel>
#include <algorithm>

namespace korvath::road {
namespace {

constexpr int kPeerSeat = 12;

class RoomVoiceRoad : public RoadLogin {
protected:
    void SetUp() override {
        RoadLogin::SetUp();
        const QString staged = qEnvironmentVariable("KORVATH_PROGRAM_DIR");
        const QString library = QStringLiteral("libQuillbay.so");
        ASSERT_TRUE(QFile::copy(staged + QLatin1Char('/') + library, program_.filePath(library)));
        // Eight seconds of a tone stand in for the microphone, read when the
        // library starts.
        QFile tone(program_.filePath(QStringLiteral("tone.raw")));
        ASSERT_TRUE(tone.open(QIODevice::WriteOnly));
        tone.write(testkit::TonePcm(8000, 440));
        tone.close();
        qputenv("KORVATH_NULL_AUDIO_INPUT", QFile::encodeName(tone.fileName()));
        qputenv("KORVATH_VOICE_RIGHT", "1");
        Deployment().voiceRight = ClientDeployment::FromEnvironment().voiceRight;
    }
    void TearDown() override {
        voice_.reset();
        vip_.reset();
        SetRoomVoiceCalls({});
        qunsetenv("KORVATH_NULL_AUDIO_INPUT");
        qunsetenv("KORVATH_VOICE_RIGHT");
        RoadLogin::TearDown();
        Video() = {};
    }
    // The 110 bodies the user's client sent the room server, in order.
    QList<QByteArray> Sent() const {
        QList<QByteArray> bodies;
        for (const testkit::ServerMessage& m : links_->Room().Received())
            if (m.cmdType == 110 && m.raw.startsWith(QByteArray::fromHex("0700"))) bodies << m.raw.chopped(1);
        return bodies;
    }
    static int Count(const QList<QByteArray>& bodies, const QByteArray& prefix) {
        return static_cast<int>(
            std::count_if(bodies.begin(), bodies.end(), [&](const QByteArray& b) { return b.startsWith(prefix); }));
    }

    // The loaded library, every room voice handed to it and every switch of
    // the voice buttons written down on the way.
    class RecordingLibrary final : public RoomVoiceLibraryApi {
    public:
        RoomVoiceLibraryApi* real = nullptr;
        QList<QByteArray> appended;
        QStringList calls;

        void KSW_StartSoundRecord(uint8_t room) override {
            calls << QStringLiteral("StartSoundRecord %1").arg(room);
            real->KSW_StartSoundRecord(room);
        }
        void KSW_StopSoundRecord(uint8_t room) override {
            calls << QStringLiteral("StopSoundRecord %1").arg(room);
            real->KSW_StopSoundRecord(room);
        }
        void KSW_StartSoundPlay(uint8_t room) override {
            calls << QStringLiteral("StartSoundPlay %1").arg(room);
            real->KSW_StartSoundPlay(room);
        }
        void KSW_StopSoundPlay(uint8_t room) override {
            calls << QStringLiteral("StopSoundPlay %1").arg(room);
            real->KSW_StopSoundPlay(room);
        }
        int32_t KSW_GetSoundData_Room(uint8_t* buffer, int32_t* length) override {
            return real->KSW_GetSoundData_Room(buffer, length);
        }
        int32_t KSW_AppendSoundData_Room(const uint8_t* buffer, int32_t size, int32_t reserved) override {
            appended << QByteArray(reinterpret_cast<const char*>(buffer), size);
            return real->KSW_AppendSoundData_Room(buffer, size, reserved);
        }
    };
    // Points the room voice at the recording library in front of the loaded one.
    void RecordLibrary() {
        RoomVoiceCalls calls = InstalledRoomVoiceCalls();
        library_.real = calls.library ? calls.library() : nullptr;
        ASSERT_NE(library_.real, nullptr) << "libQuillbay.so is loaded";
        calls.library = [this]() -> RoomVoiceLibraryApi* { return &library_; };
        SetRoomVoiceCalls(std::move(calls));
    }

    std::unique_ptr<testkit::ScriptedPeer> vip_;
    std::unique_ptr<testkit::PeerVoice> voice_;
    RecordingLibrary library_;
};

TEST_F(RoomVoiceRoad, SpeakingAndListeningInTheRoom) {
    Deployment().roomPort = links_->Room().Port();
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    EXPECT_TRUE(ShellMain().MyInfo.voiceRight);
    RecordLibrary();
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [] { return InRoom(); }));
    ASSERT_EQ(Catalog().CurRoom->roomName, QStringLiteral("新手区"));
    const QByteArray seat = QByteArray::fromHex("0700");
    ASSERT_EQ(ShellMain().MyInfo.playerinfo.seat, 7);

    // vip_2 in the same room, on a seat of his own; at first he does not
    // answer headers.
    vip_ = std::make_unique<testkit::ScriptedPeer>(
        tables_, *testkit::FindSampleAccount(testkit::LoadSampleAccounts(), QStringLiteral("vip_2")));
    ASSERT_TRUE(vip_->LogIn(Ports(), bound_.RemainingMs())) << "the scripted peer logs in on the game and chat servers";
    links_->Answers().seat = kPeerSeat;
    ASSERT_TRUE(vip_->EnterRoom(Ports(), 1, bound_.RemainingMs())) << "vip_2 enters room 1";
    links_->Answers().seat = 7;
    const QList<QByteArray> peerPacks = testkit::VoicePacks(testkit::TonePcm(6000, 660));
    ASSERT_GE(peerPacks.size(), 3);
    voice_ = std::make_unique<testkit::PeerVoice>(*vip_, peerPacks);
    voice_->acknowledge = false;

    // Voice button 0: the header goes out, again every 200 ms while nobody
    // acknowledges it, and nothing else.
    frmNowChat& chat = LoadedPanel<frmNowChat>();
    Click(chat.ibtnRoomVoice[0]);
    EXPECT_TRUE(Video().RoomVoiceOn);
    const QByteArray header = seat + QByteArray::fromHex("01D204");
    ASSERT_TRUE(bound_.WaitUntil("the room server relays the header and the first packs",
                                 [&] { return voice_->Heard().size() >= 3; }));
    const QByteArray first = voice_->Heard().first();
    ASSERT_TRUE(first.startsWith(header));
    // The pack as the library handed it out: its size, time 0, command 2, Ogg pages.
    EXPECT_EQ(static_cast<uint8_t>(first[5]) | static_cast<uint8_t>(first[6]) << 8, first.size() - 11);
    EXPECT_EQ(first.mid(7, 4), QByteArray(4, '\0'));
    EXPECT_EQ(first.at(11), '\x02');
    EXPECT_EQ(first.mid(12, 4), QByteArrayLiteral("OggS"));
    for (const QByteArray& body : voice_->Heard()) EXPECT_EQ(body, first);

    // Acknowledged, the audio follows with check id 0, each pack as sent.
    voice_->acknowledge = true;
    const QByteArray audio = seat + QByteArray::fromHex("010000");
    // The recorder fills Ogg pages of about 2 KB: an audio pack every second or so.
    ASSERT_TRUE(
        bound_.WaitUntil("two audio packs reach the room server", [&] { return Count(voice_->Heard(), audio) >= 2; }));
    const QList<QByteArray> heard = voice_->Heard();
    const QList<QByteArray> sent = Sent();
    ASSERT_GE(sent.size(), heard.size());
    EXPECT_EQ(heard, sent.mid(0, heard.size()));
    const auto firstAudio =
        std::find_if(heard.begin(), heard.end(), [&](const QByteArray& b) { return b.startsWith(audio); });
    EXPECT_TRUE(std::all_of(heard.begin(), firstAudio, [&](const QByteArray& b) { return b == first; }));
    EXPECT_TRUE(std::all_of(firstAudio, heard.end(), [&](const QByteArray& b) {
        return b.startsWith(audio) && b.at(11) == '\x03';
    })) << "no header after the acknowledgement";

    // vip_2 speaks: the client acknowledges his header and hands every pack
    // to its library.
    voice_->Speak();
    ASSERT_TRUE(bound_.WaitUntil("the room server acknowledges vip_2's voice",
                                 [&] { return voice_->Acknowledgements() == 1; }));
    EXPECT_EQ(Count(Sent(), seat + QByteArray::fromHex("02D204")), 1);
    ASSERT_TRUE(bound_.WaitUntil("vip_2's packs reach the library",
                                 [&] { return library_.appended.size() == peerPacks.size(); }));
    EXPECT_EQ(library_.appended, peerPacks);

    // The room server's stop ends the user's speaking; the voice buttons stay.
    ASSERT_TRUE(links_->RoomVoice().Stop(tester_.account));
    ASSERT_TRUE(
        bound_.WaitUntil("the room server's stop ends the user's speaking", [] { return !Video().RoomVoiceOn; }));
    EXPECT_EQ(Video().VoiceHeadState, 0);
    EXPECT_FALSE(MainWindow()->Logic().Timers().IsOn(MainTimer::timerRoomVoice));
    EXPECT_FALSE(chat.ibtnRoomVoice[0]->isVisible());
    EXPECT_TRUE(chat.ibtnRoomVoice[1]->isVisible());
    EXPECT_TRUE(boxes_.isEmpty());
}

// Speaking, then back and OK to the question: the leave stops the speaking
// and the listening, so no voice follows the user out of the room; the video
// room's entry starts listening although its page shows no chat panel.
TEST_F(RoomVoiceRoad, LeavingTheRoomEndsItsVoiceAndTheVideoRoomListens) {
    Deployment().roomPort = links_->Room().Port();
    ASSERT_NE(StartAndLogIn(tester_.account, tester_.password), nullptr);
    ASSERT_TRUE(bound_.WaitUntil("the main window shows", [&] { return MainWindow() && MainWindow()->isVisible(); }));
    RecordLibrary();
    StartRoomEntry(1, 1);
    ASSERT_TRUE(bound_.WaitUntil("the client enters room 1", [] { return InRoom(); }));
    frmNowChat& chat = LoadedPanel<frmNowChat>();
    Click(chat.ibtnRoomVoice[0]);
    ASSERT_TRUE(bound_.WaitUntil("the voice header goes out", [&] { return !Sent().isEmpty(); }))
        << "the header goes out";

    Click(MainWindow()->lblBack);
    frmMsgBox* question = nullptr;
    ASSERT_TRUE(bound_.WaitUntil("the question to leave the room shows", [&] {
        return (question = ShownBox(QStringLiteral("您确定要退出当前房间？"))) != nullptr;
    }));
    library_.calls.clear();
    Click(question->ibtnOK);
    ASSERT_TRUE(bound_.WaitUntil("the client leaves the room", [] { return !InRoom(); }));
    EXPECT_EQ(library_.calls, (QStringList{"StopSoundRecord 255", "StopSoundPlay 255"}));
    EXPECT_FALSE(Video().RoomVoiceOn);
    EXPECT_FALSE(MainWindow()->Logic().Timers().IsOn(MainTimer::timerRoomVoice));
    EXPECT_FALSE(chat.ibtnRoomVoice[0]->isHidden()) << "\"speak\" shows again";
    EXPECT_TRUE(chat.ibtnRoomVoice[1]->isHidden());
    EXPECT_FALSE(chat.ibtnRoomVoice[2]->isHidden());
    EXPECT_TRUE(chat.ibtnRoomVoice[3]->isHidden());

    library_.calls.clear();
    StartRoomEntry(1, kVideoRoom);
    ASSERT_TRUE(bound_.WaitUntil("the client enters the video room", [] { return InRoom(); }));
    EXPECT_EQ(Catalog().CurRoom->rtype, 4);
    EXPECT_EQ(library_.calls, QStringList{"StartSoundPlay 255"});
    EXPECT_TRUE(chat.ibtnRoomVoice[2]->isHidden());
    EXPECT_FALSE(chat.ibtnRoomVoice[3]->isHidden());
    EXPECT_TRUE(boxes_.isEmpty());
}

}  // namespace
}  // namespace korvath::road
