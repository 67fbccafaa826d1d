#include "tests/client/shellmain/RoomEntryFixture.h"

#include "client/app/RoomEntryWindowBinding.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MsgFrame.h"
#include "client/net/NetState.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomActions.h"
#include "client/shellmain/RoomEntry.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/shellmain/ShellMainState.h"
#include "platform/paths/ProgramPaths.h"


namespace korvath::test {

void RoomEntryFixture::SetUp() {
    ResetSharedState();
    // An entry writes the room configuration file into the user's data folder.
    platform::SetUserDataFolder(folder_.Path() + QStringLiteral("/user"));
    GameStart() = {};
    Net() = {};
    Deployment() = {};
    RegisterMessageTables(Net().tables);
    Init_Game_Info();
    ASSERT_EQ(Catalog().War3GameId, 1);
    auto maker = [](std::vector<platform::FakeSocketControl*>& made) {
        return [&made](int protocol) {
            auto socket = std::make_unique<platform::FakeSocketControl>(protocol);
            made.push_back(socket.get());
            return std::unique_ptr<platform::SocketControl>(std::move(socket));
        };
    };
    Net().GameNet = std::make_shared<NW_clsNetWork>(Net().tables, maker(gameSockets_));
    Net().ChatNet = std::make_shared<NW_clsNetWork>(Net().tables, maker(chatSockets_));
    UserInfo& me = ShellMain().MyInfo;
    me.account = QStringLiteral("tester_1");
    me.userId = 1001;
    me.nickName = QStringLiteral("测试员一号");

    SetMessageBoxPool([this](const MsgBoxRequest& request) {
        boxes_ << request;
        if (request.mmType == 1) box_ = {true, QStringLiteral("60"), QString(), box_.shut};
    });
    ClearMsgBoxActions();
    RegisterRoomActions();
    RoomEntryCalls calls;
    calls.boxVisible = [this] { return box_.visible; };
    calls.boxCounter = [this] { return box_.counter; };
    calls.setBoxCounter = [this](const QString& text) { box_.counter = text; };
    calls.setBoxNote = [this](const QString& text) { box_.note = text; };
    calls.shutBox = [this] {
        box_.visible = false;
        ++box_.shut;
        Catalog().EnterRoomState = 0;
    };
    calls.teamBoxVisible = [this] { return teamBox_.visible; };
    calls.teamBoxCounter = [this] { return teamBox_.counter; };
    calls.setTeamBoxCounter = [this](const QString& text) { teamBox_.counter = text; };
    calls.showRoomList = [this] { calls_ << QStringLiteral("room list"); };
    calls.showRoomPage = [this](int32_t rtype) { calls_ << QStringLiteral("room page %1").arg(rtype); };
    calls.showAwardPage = [this] { calls_ << QStringLiteral("award page"); };
    calls.hidePopupWeb = [this] { calls_ << QStringLiteral("hide web"); };
    calls.clearRoomChat = [this] { calls_ << QStringLiteral("clear chat"); };
    calls.clearRoomPlayers = [this] { calls_ << QStringLiteral("clear players"); };
    calls.setFlgFrm = [this](uint8_t v) { calls_ << QStringLiteral("flgFrm %1").arg(v); };
    calls.roomVoiceButton = [this](int16_t i) { calls_ << QStringLiteral("voice %1").arg(i); };
    calls.unloadMainWindow = [this] { calls_ << QStringLiteral("unload"); };
    calls.isFriend = [](const QString& name) { return name == QStringLiteral("vip_2"); };
    calls.leaveRoomGame = LeaveRoomGame;
    BindRoomEntrySubsystems(calls);
    InstallRoomEntryCalls(std::move(calls));
    mainwindow::MainWindowCalls main;
    main.SetRoomTitle = [this](int16_t index, const QString& rname, QObject*) {
        calls_ << QStringLiteral("tab %1 \"%2\"").arg(index).arg(rname);
    };
    main.lblRoomTitle_Click = [this](int16_t index) { calls_ << QStringLiteral("select tab %1").arg(index); };
    mainwindow::Install(std::move(main));
}

void RoomEntryFixture::TearDown() {
    platform::SetUserDataFolder(QString());
    InstallRoomEntryCalls({});
    mainwindow::Install({});
    SetMessageBoxPool(nullptr);
    ClearMsgBoxActions();
    Net() = {};
    ResetSharedState();
    GameStart() = {};
}

platform::FakeSocketControl& RoomEntryFixture::GameSocket() {
    if (gameSockets_.empty()) Net().GameNet->Connect(QStringLiteral("127.0.0.1"), 8887);
    return *gameSockets_.back();
}

platform::FakeSocketControl& RoomEntryFixture::ChatSocket() {
    if (chatSockets_.empty()) Net().ChatNet->Connect(QStringLiteral("127.0.0.1"), 7000, 1);
    return *chatSockets_.back();
}

QList<QByteArray> RoomEntryFixture::SentBodies(platform::FakeSocketControl& socket, int cmdType) const {
    QList<QByteArray> bodies;
    for (const QByteArray& frame : socket.sent) {
        if (frame.size() < kFrameHeaderSize) continue;
        // FF FF, the size (2 bytes), then the type.
        if (static_cast<uint8_t>(frame[4]) == cmdType) bodies << frame.mid(kFrameHeaderSize);
    }
    return bodies;
}

void RoomEntryFixture::EnterDirectly(int16_t roomId) {
    CatalogState& c = Catalog();
    c.CurGameId = 1;
    c.CurRoomId = roomId;
    c.CurRoom = FindGameRoom(1, roomId);
    ShellMain().MyInfo.roomIp = QStringLiteral("127.0.0.1");
    ShellMain().MyInfo.playerinfo.seat = 7;
}

void RoomEntryFixture::StepAfter(uint32_t ms) {
    clock_.Advance(ms);
    EnterRoomStep();
}

}  // namespace korvath::test
