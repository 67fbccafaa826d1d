// The receive handlers of the game, chat and video links, fed a run of
// server messages in order: the log-in replies, room entry and players,
// hosts, team and queue, results, videos and recordings, room voice,
// friends, war teams, notices and invitations. These turn server text into
// counts, indices and sizes.
//
// The input is one message per line, its fields separated by tabs, the first
// field the message type in decimal. Each message is laid out by the
// platform's side of the field tables and read back by the client's, as the
// link would hand it on, then dispatched by its type. The byte messages (60,
// 61, 110) carry their body as hexadecimal digits in their second field and
// are dispatched as the link hands them on, with a zero appended. The user is
// logged in and in room 1 of a small catalogue; no window is installed, so
// the calls to windows find none; room voice goes to a library that reads
// every byte it is given. A handler that throws is a finding.
#include "client/app/LoginReply.h"
#include "client/app/RoomReplies.h"
#include "client/catalog/CatalogLoader.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/HostTable.h"
#include "client/catalog/RoomLookup.h"
#include "client/game/ScoreList.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/game/team/Team.h"
#include "client/game/team/TeamTrafficReplies.h"
#include "client/lobby/PlayerLists.h"
#include "client/lobby/RoomChat.h"
#include "client/net/MessageCatalog.h"
#include "client/net/MsgFrame.h"
#include "client/net/NetState.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/SysMsgList.h"
#include "client/social/BlackList.h"
#include "client/social/ChatForms.h"
#include "client/social/ChatLinkNotices.h"
#include "client/social/FriendReplies.h"
#include "client/social/FriendRoster.h"
#include "client/social/MyWarTeam.h"
#include "client/social/RoomChatRing.h"
#include "client/social/WarTeamReplies.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/social/warteamapi/WarTeamDirectory.h"
#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"
#include "client/ui/msgboxapi/MessageBox.h"
#include "client/ui/msgboxapi/PendingInvite.h"
#include "client/ui/msgboxapi/SystemMessageBox.h"
#include "client/video/RecordReplies.h"
#include "client/video/RoomVoiceLibrary.h"
#include "client/video/RoomVoiceReceive.h"
#include "client/video/VideoInfos.h"
#include "client/video/VideoList.h"
#include "client/video/VideoReplies.h"
#include "client/video/videostateapi/VideoState.h"
#include "fuzz/common/FuzzSupport.h"
#include "platform/paths/ProgramPaths.h"
#include "testkit/codec/MirrorCodec.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {

// One game with a game room and a video room on one server.
const QByteArray kGameList = R"(<?xml version="1.0" encoding="gb2312"?>
<root><game n="1"/><g1 id="1" n="War3" ex="War3.exe" gt="1" v="1.0"/></root>)";
const QByteArray kGameFile = R"(<?xml version="1.0" encoding="gb2312"?>
<root>
  <ip n="1"><ip1>127.0.0.1</ip1></ip>
  <mgroop count="1">
    <mg id="1" mdes="maps" num="2">
      <map0 mna="a.w3x" msi="1024" md5="" dl1="" mid="1" cmd=""/>
      <map1 mna="b.w3x" msi="2048" md5="" dl1="" mid="2" cmd=""/>
    </mg>
  </mgroop>
  <num n="2"/>
  <r1 id="1" na="room" num="100" ct="1" ip="1" show="1" mapid="1"/>
  <r2 id="2" na="videos" num="100" ct="4" ip="1" show="1"/>
</root>)";

// More lines than this are not read: a run stays short.
constexpr int kMaxMessages = 64;

// A login result that waits 5 s for its retry on a timer the harness never
// runs; its timers would pile up over the run.
constexpr int kLoginRetryResult = 9;

// The replay library's room queues: what it is handed is read to its end.
class ReadingRoomVoice final : public korvath::RoomVoiceLibraryApi {
public:
    int32_t KSW_GetSoundData_Room(uint8_t*, int32_t* length) override {
        *length = 0;
        return 0;
    }
    int32_t KSW_AppendSoundData_Room(const uint8_t* buffer, int32_t size, int32_t) override {
        if (size < 0) std::abort();
        uint8_t sum = 0;
        for (int32_t i = 0; i < size; ++i) sum = static_cast<uint8_t>(sum + buffer[i]);
        return sum;
    }
    void KSW_StopSoundRecord(uint8_t) override {}
    void KSW_StartSoundRecord(uint8_t) override {}
    void KSW_StartSoundPlay(uint8_t) override {}
    void KSW_StopSoundPlay(uint8_t) override {}
};

QString& Folder() {
    static QString folder;
    return folder;
}

// A handler's exception is caught by the dispatch and logged under its
// receiver's name; here it ends the run.
void AbortOnHandlerException(const QString& line) {
    if (line.contains(QLatin1String("MsgRecv_ReceiveMessage")) && line.contains(QLatin1String(":  err"))) {
        std::fprintf(stderr, "a handler threw: %s\n", qPrintable(line));
        std::abort();
    }
}

void FreshState() {
    using namespace korvath;
    ShellMain() = {};
    Catalog() = {};
    Hosts() = {};
    PlayerLists() = {};
    Team() = {};
    GameStart() = {};
    FriendRoster() = {};
    MyWarTeam() = {};
    WarTeamInfoAssembling() = false;
    WarTeamDirectory() = {};
    BlackList() = {};
    PendingInvite() = {};
    RoomChatLines() = {};
    RoomChat() = {};
    SysMsgList() = {};
    TalkQueue() = {};
    Scores() = {};
    Video() = {};
    VideoList() = {};
    VideoInfos() = {};
    ChatWindows() = {};

    Init_Game_Info();
    UserInfo& me = ShellMain().MyInfo;
    me.account = QStringLiteral("tester_1");
    me.nickName = QStringLiteral("tester_1");
    me.userId = 1001;
    me.chatId = 5001;
    CatalogState& catalog = Catalog();
    catalog.CurGameId = 1;
    catalog.CurRoomId = 1;
    catalog.CurRoom = FindGameRoom(1, 1);
    catalog.EnterGameId = 1;
    catalog.EnterRoomId = 1;
    catalog.EnterRoom = catalog.CurRoom;
}

const testkit::MirrorCodec& Platform() {
    static const testkit::MirrorCodec codec(korvath::Net().tables);
    return codec;
}

void Deliver(int cmdType, const QStringList& sent) {
    korvath::ReceiveDispatch& dispatch = korvath::Net().dispatch;
    if (korvath::ReceiveDispatch::IsGameLinkRawType(cmdType)) {
        const QByteArray body = QByteArray::fromHex(sent.value(0).toLatin1());
        if (body.size() <= korvath::kMaxBodySize) dispatch.MsgRecv_ReceiveMessageEx(cmdType, 0, body + '\0');
        return;
    }
    const bool game = korvath::ReceiveDispatch::IsGameLinkType(cmdType);
    if (!game && !korvath::ReceiveDispatch::IsChatLinkType(cmdType)) return;
    const testkit::PlatformBody laid = Platform().Encode(cmdType, sent);
    if (!laid.ok() || laid.body.size() > korvath::kMaxBodySize) return;
    korvath::MsgInfo info;
    info.cmdType = cmdType;
    info.size = static_cast<int32_t>(laid.body.size()) + korvath::kFrameHeaderSize;
    QStringList fields;
    if (!korvath::Net().tables.DecodeRecMsg(info, laid.body + '\0', fields)) return;
    int32_t result = 0;
    if (cmdType == 1 && korvath::AssignWholeNumber(result, fields.value(0)) && result == kLoginRetryResult) return;
    if (game) {
        dispatch.MsgRecv_ReceiveMessage(cmdType, 0, fields);
    } else {
        dispatch.ChatMsgRecv_ReceiveMessage(cmdType, 0, fields);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    static int argc = 1;
    static char name[] = "fuzz_reply_handlers";
    static char* argv[] = {name, nullptr};
    // Kept to the end of the process: destroyed among the statics at exit,
    // it would tear down the offscreen platform after what it owns.
    static QApplication* app = new QApplication(argc, argv);
    (void)app;
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    korvath::SetLogSink(AbortOnHandlerException);

    Folder() = fuzz::FreshScratchFolder();
    platform::SetProgramFolder(Folder());
    platform::SetUserDataFolder(Folder() + QStringLiteral("/user"));
    if (!fuzz::WriteFileBytes(Folder() + QStringLiteral("/gamelist.xml"), kGameList) ||
        !fuzz::WriteFileBytes(Folder() + QStringLiteral("/g1/1.xml"), kGameFile))
        std::abort();

    // Boxes are built and dropped: their texts are made from the input too.
    korvath::SetMessageBoxPool([](const korvath::MsgBoxRequest& box) { (void)box.text.toUtf8(); });
    korvath::SetSystemMessageBoxHandler([](const korvath::SystemBox& box) { (void)box.text.toUtf8(); });

    korvath::NetState& net = korvath::Net();
    korvath::RegisterMessageTables(net.tables);
    korvath::RegisterRoomReplies(net.dispatch);
    korvath::RegisterTeamTrafficReplies(net.dispatch);
    korvath::RegisterVideoReplies(net.dispatch);
    korvath::RegisterRecordReplies(net.dispatch);
    korvath::RegisterFriendReplies();
    korvath::RegisterWarTeamReplies();
    korvath::RegisterChatLinkNotices();
    korvath::RegisterLoginReplies();
    korvath::RegisterRoomVoiceReply(net.dispatch);
    static ReadingRoomVoice roomVoice;
    korvath::SetRoomVoiceCalls({[] { return &roomVoice; }, [](bool) {}});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FreshState();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (qsizetype i = 0; i < lines.size() && i < kMaxMessages; ++i) {
        QStringList fields = lines[i].split(QLatin1Char('\t'));
        bool ok = false;
        const int cmdType = fields.takeFirst().toInt(&ok);
        if (ok) Deliver(cmdType, fields);
    }
    return 0;
}
