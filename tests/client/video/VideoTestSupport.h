#pragma once

#include "../net/senders/SenderTestSupport.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/LoginGrants.h"
#include "client/catalog/cls_room.h"
#include "client/game/GameStartCalls.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/ShellMainState.h"
#include "client/ui/WindowRegistry.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoLibrary.h"
#include "client/video/VideoLink.h"
#include "client/video/VideoList.h"
#include "client/video/VideoPageCalls.h"
#include "client/video/videostateapi/RecUDPMsg.h"
#include "client/video/videostateapi/VideoState.h"
#include "platform/clock/FakeClock.h"
#include "platform/text/Gbk.h"

#include <QStringList>
#include <map>
#include <memory>

namespace videotest {

// The replay library as the video code sees it: every call written down in
// one line, next-pack indexes as the test sets them.
class FakeVideoLibrary final : public korvath::VideoLibraryApi {
public:
    QStringList calls;
    // The key leaves out gameType and exDataId: after nextIndex[{7, 2}] = 5, a query for vid 7 and
    // vdt 2 gets 5 whatever the other two are.
    std::map<std::pair<int32_t, int32_t>, int32_t> nextIndex;  // (vid, vdt) -> packs held
    // The bytes of the packs in call order; the matching line in calls shows just their size.
    QList<QByteArray> appended;

    // The result is a fixed 0, as in KSW_StartVideo and KSW_AppendVideoData, so a test that needs
    // another result has to change the fake.
    int32_t KSW_AddVideoServer(int32_t gameType, const QByteArray& address, int32_t reserved) override {
        calls << QStringLiteral("KSW_AddVideoServer(%1, \"%2\", %3)").arg(gameType).arg(QString::fromLatin1(address)).arg(reserved);
        return 0;
    }
    int32_t KSW_StartVideo(int32_t gameType) override {
        calls << QStringLiteral("KSW_StartVideo(%1)").arg(gameType);
        return 0;
    }
    void KSW_ClearActiveVideo(int32_t gameType) override { calls << QStringLiteral("KSW_ClearActiveVideo(%1)").arg(gameType); }
    void KSW_CreateVideo(int32_t gameType, int32_t vid, const QByteArray& title, int32_t a, int32_t b, int32_t c) override {
        // The raw bytes are kept beside the log line, which holds the title decoded from GBK, so a
        // test can check the encoding too.
        titles.append(title);
        calls << QStringLiteral("KSW_CreateVideo(%1, %2, \"%3\", %4, %5, %6)")
                     .arg(gameType).arg(vid).arg(platform::FromGbk(title)).arg(a).arg(b).arg(c);
    }
    void KSW_CreateVideoDataEx(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) override {
        calls << QStringLiteral("KSW_CreateVideoDataEx(%1, %2, %3, %4)").arg(gameType).arg(vid).arg(vdt).arg(exDataId);
    }
    void KSW_SetVideoPlayMode(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId, bool isReplay) override {
        calls << QStringLiteral("KSW_SetVideoPlayMode(%1, %2, %3, %4, %5)")
                     .arg(gameType).arg(vid).arg(vdt).arg(exDataId).arg(isReplay ? 1 : 0);
    }
    void KSW_AddActiveVideo(int32_t gameType, int32_t vid) override {
        calls << QStringLiteral("KSW_AddActiveVideo(%1, %2)").arg(gameType).arg(vid);
    }
    int32_t KSW_GetVideoNextDataIndex(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) override {
        calls << QStringLiteral("KSW_GetVideoNextDataIndex(%1, %2, %3, %4)").arg(gameType).arg(vid).arg(vdt).arg(exDataId);
        // find, unlike operator[], adds no entry for an unknown pair, so asking leaves the test's
        // map as it was; such a pair reads as 0 packs held.
        const auto found = nextIndex.find({vid, vdt});
        return found == nextIndex.end() ? 0 : found->second;
    }
    int32_t KSW_AppendVideoData(int32_t gameType, int32_t vid, const uint8_t* buf, int32_t size, int32_t vdt,
                                int32_t exDataId) override {
        // Makes a deep copy, so the caller may reuse or free buf after the call.
        appended.append(QByteArray(reinterpret_cast<const char*>(buf), size));
        calls << QStringLiteral("KSW_AppendVideoData(%1, %2, %3, %4, %5)").arg(gameType).arg(vid).arg(size).arg(vdt).arg(exDataId);
        return 0;
    }
    void KSW_AppendVideoDataFinished(int32_t gameType, int32_t vid, int32_t vdt, int32_t exDataId) override {
        calls << QStringLiteral("KSW_AppendVideoDataFinished(%1, %2, %3, %4)").arg(gameType).arg(vid).arg(vdt).arg(exDataId);
    }

    QList<QByteArray> titles;
};

// Fresh video state: game 1 with servers 127.0.0.1 and 127.0.0.2, the user
// at seat 7 in room 7 on the first, GameNet on a fake socket, the fake
// library installed, War3 starts written into the same call list.
class VideoTest : public nettest::SenderTest {
protected:
    void SetUp() override {
        SenderTest::SetUp();
        ConnectFakeGameNet();
        // Has to come before the lines below, since it would wipe the game, room and seat they
        // set.
        Reset();
        korvath::GameInfo game;
        game.id = 1;
        // Set by hand, so it must be kept equal to the number of addresses appended to ipText.
        game.ipCount = 2;
        game.ipText.append(QStringLiteral("127.0.0.1"));
        game.ipText.append(QStringLiteral("127.0.0.2"));
        korvath::Catalog().GameList.append(std::move(game));
        room_ = std::make_shared<korvath::cls_room>();
        room_->roomid = 7;
        room_->roomName = QStringLiteral("录像厅");
        room_->ip = QStringLiteral("1");
        EnterRoom(room_);
        korvath::ShellMain().MyInfo.playerinfo.seat = 7;
        korvath::SetVideoLibrary(&library_);
        korvath::GameStartCalls calls;
        // Captures this, so the callback must be gone before the fixture is; TearDown replaces it.
        // A start of game 1 with kind 2 is logged as "StartGame(1, 2)".
        calls.startGame = [this](int32_t gameId, int32_t kind) {
            library_.calls << QStringLiteral("StartGame(%1, %2)").arg(gameId).arg(kind);
        };
        korvath::InstallGameStartCalls(std::move(calls));
    }
    void TearDown() override {
        // Reset leaves the library pointer and the start callback alone. Both refer to this
        // fixture, so the next two lines drop them before it is destroyed.
        Reset();
        korvath::SetVideoLibrary(nullptr);
        korvath::InstallGameStartCalls({});
        SenderTest::TearDown();
    }

    // Assigns default values to the globals in place, so references to them stay valid. A new
    // global that video code changes needs a line here, or its value leaks into the next test.
    static void Reset() {
        korvath::Catalog() = {};
        korvath::ShellMain() = {};
        korvath::ProgramWindows() = {};
        korvath::MyLogin() = {};
        korvath::VideoInfos() = {};
        korvath::VideoList() = {};
        korvath::Video() = {};
        korvath::Deployment() = {};
        korvath::InstallVideoPageCalls({});
        korvath::SetUdpConnect(nullptr);
        korvath::ResetRecUDPMsg();
    }

    // The room must not be null, and the game becomes 1 whichever room is given. The id is
    // narrowed to 16 bits, so test rooms need ids up to 32767.
    static void EnterRoom(const korvath::RoomRef& room) {
        korvath::Catalog().CurGameId = 1;
        korvath::Catalog().CurRoomId = static_cast<int16_t>(room->roomid);
        korvath::Catalog().CurRoom = room;
    }

    // A list entry with the identity numbers the tests use.
    static korvath::VideoInfo Listed(int32_t videoId, uint8_t kind, const QString& title, int16_t audioId = 501) {
        korvath::VideoInfo info;
        // Game type, ad1 and ad2 are the same for all entries made here, so they differ just by
        // the arguments. The entry is returned, not put into VideoList; that is left to the test.
        info.gameType = 1;
        info.videoId = videoId;
        info.ad1 = 11;
        info.ad2 = 12;
        info.kind = kind;
        info.title = title;
        info.audioId = audioId;
        return info;
    }

    platform::FakeClock clock_{100000};
    FakeVideoLibrary library_;
    korvath::RoomRef room_;
};

}  // namespace videotest
