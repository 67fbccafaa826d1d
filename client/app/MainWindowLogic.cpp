#include "client/app/MainWindowLogic.h"

#include "client/catalog/WebFileRequests.h"
#include "client/catalog/Advertisements.h"
#include "client/catalog/GameTable.h"
#include "client/catalog/Prizes.h"
#include "client/catalog/RoomLookup.h"
#include "client/catalog/ServerPings.h"
#include "client/catalog/WebFileTimes.h"
#include "client/game/TessinMessages.h"
#include "client/net/NetState.h"
#include "client/net/senders/ChatLinkSenders.h"
#include "client/net/senders/GameLinkSenders.h"
#include "client/shellmain/GameLinkLibrary.h"
#include "client/shellmain/MainFrameView.h"
#include "client/shellmain/MainGeometry.h"
#include "client/shellmain/NoticeLines.h"
#include "client/shellmain/ProgramEnd.h"
#include "client/app/ReplayLibrary.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/shellmain/WebDataArrival.h"
#include "client/social/ChatForms.h"
#include "client/support/ErrorLog.h"
#include "client/support/FileHelpers.h"
#include "client/support/fileDownload.h"
#include "client/ui/WindowRegistry.h"
#include "client/video/VideoList.h"
#include "platform/clock/Clock.h"
#include "platform/paths/ProgramPaths.h"

#include <QElapsedTimer>

namespace korvath {
namespace {

constexpr int kErrLoadingLibrary = 48;  // the library file or its function is missing
constexpr int kErrBadPicture = 481;
constexpr int kErrFailed = 5;           // the call reported failure
constexpr int kFinalWaitMs = 50;
constexpr int32_t kExitPage = 100;
constexpr int32_t kReplayGameType = 1;

using maingeometry::kTwipsPerPixel;

std::optional<QString> Failed(bool ok, const QString& why) {
    return ok ? std::nullopt : std::optional<QString>(why);
}

}  // namespace

MainWindowLogic::MainWindowLogic(MainFrameView& view, MainLibraries libraries, QString webHost)
    : view_(view), libraries_(std::move(libraries)), webHost_(std::move(webHost)),
      httpDown_(std::make_unique<fileDownload>()) {
    QObject::connect(httpDown_.get(), &fileDownload::DataArrive, httpDown_.get(), &httpDown_DataArrive);
    SetWebFileSender([this](const QString& path, int32_t ltype, const QString& tag) {
        httpDown_->Execute(WebUrl(path), ltype, tag);
    });
}

MainWindowLogic::~MainWindowLogic() { SetWebFileSender({}); }

void MainWindowLogic::Step(const char* where, int number, const std::function<std::optional<QString>()>& step) {
    if (const std::optional<QString> failure = step()) LogError(QLatin1String(where), number, *failure);
}

bool MainWindowLogic::InProgramFolder(const QString& fileName) {
    return Is_File_Exist(platform::ProgramFolder() + QLatin1Char('/') + fileName, fileName);
}

QString MainWindowLogic::WebUrl(const QString& path) const { return QStringLiteral("http://") + webHost_ + path; }

void MainWindowLogic::Form_Load() {
    constexpr const char* kWhere = "Form_Load  frmMain";
    ShellMainState& shell = ShellMain();
    const QSize screen = view_.ScreenPixels();
    shell.ScreenWidth = screen.width() * kTwipsPerPixel;
    shell.ScreenHeight = screen.height() * kTwipsPerPixel;
    initFrame();
    Step(kWhere, kErrLoadingLibrary, [&] {
        GameLinkLibraryApi* link = libraries_.gameLink;
        if (!link) return std::optional<QString>(QStringLiteral("Tessin_SetProType: no game-link library"));
        return Failed(link->Tessin_SetProType(0) != GameLinkLibraryApi::kUnavailable || link->LastError().isEmpty(),
                      link->LastError());
    });
    Step(kWhere, kErrLoadingLibrary, [&] {
        GameLinkLibraryApi* link = libraries_.gameLink;
        if (!link) return std::optional<QString>(QStringLiteral("Tessin_CreateMsgProThread: no game-link library"));
        return Failed(link->Tessin_CreateMsgProThread(&TessinMsgArrived) != GameLinkLibraryApi::kUnavailable ||
                          link->LastError().isEmpty(),
                      link->LastError());
    });
    Step(kWhere, kErrLoadingLibrary, [&] {
        if (!libraries_.mpq) return std::optional<QString>(QStringLiteral("MpqInitialize: no MPQ library"));
        libraries_.mpq->MpqInitialize();
        return std::optional<QString>();
    });
    view_.CreateMessageBoxPool();
    Step(kWhere, kErrBadPicture, [&] {
        QString why;
        return Failed(view_.ApplyOutline(&why), why);
    });
    SetVideoRoom();
    SetPrizeRoom();
    Init_Prize();
    Init_Ads();
    NoticeLines = NoticeLinesFromAds(AdList(), webHost_);
    timers_.SetOn(MainTimer::TimerDochar, true);
    const QString replayFile = QuillbayLibrary::FileName();
    if (InProgramFolder(replayFile) && libraries_.replay) {
        ReplayLibraryApi& replay = *libraries_.replay;
        Step(kWhere, kErrLoadingLibrary, [&] {
            return Failed(replay.Load(platform::ProgramFolder() + QLatin1Char('/') + replayFile), replay.LastError());
        });
        replay.KSW_Initialize();
        PingPassState& pass = PingPass();
        pass.replay = &replay;
        pass.callback = libraries_.pingResult;
        pass.context = nullptr;
        PingGameIp();
    }
    timers_.SetOn(MainTimer::TimerUpLoad, false);
    view_.SetCaption(QString::fromUtf8(kCaption));
    ProgramWindows().FormOpen.insert(QStringLiteral("frmmain"), true);
}

void MainWindowLogic::initFrame() {
    constexpr const char* kWhere = "initFrame  frmMain";
    ShellMainState& shell = ShellMain();
    view_.SetSizeTwips(maingeometry::kWidthTwips, maingeometry::kRequestedHeightTwips);
    const QSize size = view_.SizeTwips();
    ProgramWindows().MainWidth = size.width();
    ProgramWindows().MainHeight = size.height();
    view_.DressControls();
    for (MainTimer timer : {MainTimer::TimerKeepAlive, MainTimer::TimerEnterRoom, MainTimer::TimerChatBuffer,
                            MainTimer::TimerUpdateState, MainTimer::TimerTessin, MainTimer::TimerDochar}) {
        timers_.SetOn(timer, true);
    }
    Catalog().CurGameId = Catalog().War3GameId;
    view_.SetBackVisible(false);
    // The first requests are for game 1 whatever the War3 game's id is.
    WebFileTimes().OnlineFileTime = platform::TimeGetTime();
    httpDown_->Execute(WebUrl(QStringLiteral("/battle/dotamanage/weblog/online/g1.xml")), 2,
                       QStringLiteral("online_1"));
    WebFileTimes().ActFileTime = platform::TimeGetTime();
    httpDown_->Execute(WebUrl(QStringLiteral("/battle/dotamanage/weblog/act/g1.xml")), 2, QStringLiteral("match_1"));
    if (!ProgramWindows().FormOpen.value(QStringLiteral("frmmain"))) {
        const QPoint at = maingeometry::CentredTwips(shell.ScreenWidth, shell.ScreenHeight, ProgramWindows().MainWidth,
                                                     ProgramWindows().MainHeight);
        view_.MoveTwips(at.x(), at.y());
    }
    Step(kWhere, kErrFailed, [&] {
        QString why;
        return Failed(view_.AddTrayIcon(view_.Caption(), &why), why);
    });
    view_.SubClass();
}

void MainWindowLogic::Form_Unload() {
    constexpr const char* kWhere = "Form_Unload  frmMain";
    if (unloading_) return;
    unloading_ = true;
    ShellMainState& shell = ShellMain();
    for (MainTimer timer : {MainTimer::TimerKeepAlive, MainTimer::TimerEnterRoom, MainTimer::TimerChatBuffer,
                            MainTimer::TimerUpdateState, MainTimer::TimerTessin}) {
        timers_.SetOn(timer, false);
    }
    // Before the sends: a link already down reports nothing while closing.
    Net().IsClosing = true;
    SendMsg_4(shell.MyInfo.userId, 0, 0);
    if (shell.MyInfo.chatId > 0) SendMsg_107(shell.MyInfo.chatId, 2);
    ClearChatFormRefs();
    view_.ClearMessageBoxPool();
    if (InProgramFolder(QStringLiteral("libDunmere.so"))) {
        Step(kWhere, kErrLoadingLibrary, [&] {
            QString why;
            if (!libraries_.udpClose) return std::optional<QString>(QStringLiteral("UDP_Close: no video link library"));
            return Failed(libraries_.udpClose(&why), why);
        });
    }
    Step(kWhere, kErrLoadingLibrary, [&] {
        if (!libraries_.mpq) return std::optional<QString>(QStringLiteral("SFMpqDestroy: no MPQ library"));
        return Failed(libraries_.mpq->SFMpqDestroy(), QStringLiteral("SFMpqDestroy: ") + libraries_.mpq->LastError());
    });
    view_.DestroyOutlines();
    view_.RemoveTrayIcon();
    view_.UnSubAllForms();
    if (InProgramFolder(QuillbayLibrary::FileName()) && libraries_.replay) {
        ReplayLibraryApi& replay = *libraries_.replay;
        if (VideoList().count() > 0) {
            WriteLog(QStringLiteral("程序结束，同时关闭视频服务，清空视频列表"));
            replay.KSW_ClearActiveVideo(kReplayGameType);
            replay.KSW_EndVideo(kReplayGameType);
        }
        replay.KSW_Destroy();
        PingPass().replay = nullptr;
    }
    // Only a web address opens; anything else is logged by the opener.
    if (const AdInfo* page = AdList().First(kExitPage)) OpenUrl(page->hr);
    shell.IsQuit = true;
    // Measured on the real clock, so that a stopped fake clock cannot hold the end.
    QElapsedTimer waited;
    waited.start();
    do {
        view_.PumpEvents();
    } while (waited.elapsed() < kFinalWaitMs);
    CloseLog();
    EndProgram();
}

void MainWindowLogic::Form_Resize() {
    const QSize before = view_.SizeTwips();
    WriteLog(QStringLiteral("窗口大小发生变化~~~~~~~ begin  width = %1    height = %2")
                 .arg(before.width())
                 .arg(before.height()));
    view_.SetSizeTwips(maingeometry::kWidthTwips, maingeometry::kHeightTwips);
    const QSize after = view_.SizeTwips();
    WriteLog(QStringLiteral("                        end    width = %1    height = %2")
                 .arg(after.width())
                 .arg(after.height()));
}

void MainWindowLogic::AfterDrag() {
    const int32_t top = view_.TopTwips();
    const int32_t corrected = maingeometry::TopAfterDrag(top);
    if (corrected != top) view_.MoveTwips(view_.LeftTwips(), corrected);
}

namespace {

// The id of the first shown room of type `rtype` in the War3 game, or none.
std::optional<int16_t> FirstShownRoomId(int rtype) {
    const CatalogState& catalog = Catalog();
    const int16_t idx = FindGameIdx(catalog.War3GameId);
    const GameInfo* game = catalog.GameList.at(idx);
    if (!game) return std::nullopt;
    const RoomBucket* bucket = game->shown.at(rtype);
    if (!bucket || bucket->count() < 1) return std::nullopt;
    const RoomRef room = bucket->at(1);
    if (!room) return std::nullopt;
    return static_cast<int16_t>(room->roomid);
}

}  // namespace

void MainWindowLogic::SetVideoRoom() {
    if (const std::optional<int16_t> id = FirstShownRoomId(4)) VideoRoomId = *id;
}

void MainWindowLogic::SetPrizeRoom() {
    if (const std::optional<int16_t> id = FirstShownRoomId(5)) PrizeRoomId = *id;
}

}  // namespace korvath
