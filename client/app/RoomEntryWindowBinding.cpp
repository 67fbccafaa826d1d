#include "client/app/RoomEntryWindowBinding.h"

#include "client/catalog/GameTable.h"
#include "client/game/RoomConfigFile.h"
#include "client/game/gamestateapi/GameStartState.h"
#include "client/lobby/HostReplies.h"
#include "client/lobby/SlotPanel.h"
#include "client/lobby/frmCommon.h"
#include "client/lobby/frmNowChat.h"
#include "client/lobby/frmRoomList.h"
#include "client/shell/frmpicHelp0.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/RoomEntryCalls.h"
#include "client/social/FriendRoster.h"
#include "client/support/InstalledCall.h"
#include "client/support/NumberText.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/MsgBoxPool.h"
#include "client/ui/widgets/frmMsgBox.h"
#include "client/video/LeadPageCalls.h"
#include "client/video/VideoInfos.h"
#include "client/video/frmVideoRoom.h"

#include <QLabel>

namespace korvath {
namespace {

constexpr int16_t kEnteringSlot = 1;
constexpr int16_t kTeamUpSlot = 2;
constexpr int16_t kGameStartSlot = 3;

bool BoxShown(int16_t slot) {
    const frmMsgBox* box = MsgBoxAt(slot);
    return box && box->isVisible();
}

QString Counter(int16_t slot) {
    const frmMsgBox* box = MsgBoxAt(slot);
    return box ? box->lblConter->text() : QString();
}

void SetCounter(int16_t slot, const QString& text) {
    if (frmMsgBox* box = MsgBoxAt(slot)) box->lblConter->setText(text);
}

}  // namespace

void BindRoomEntrySubsystems(RoomEntryCalls& calls) {
    calls.writeRoomConfig = [](const QString& roomIp, uint16_t port, const QString& roomIp2, int32_t userId) {
        SetConfigInfo(roomIp, port, roomIp2, userId);
    };
    calls.resetRoomOnEnter = ResetRoomOnEnter;
    // The page installs its calls when it loads; a page not loaded counts as hidden.
    calls.leadPageVisible = [] { return LeadPage().visible && LeadPage().visible(); };
    calls.shutLeadPage = [] { CallInstalled(LeadPage().shutDown, "frmLead.ShutDown"); };
    calls.setVideoListRequest = [](int32_t roomId) {
        VideoInfoState& videos = VideoInfos();
        // A room id that does not fit keeps the previous one.
        AssignNumber(videos.VideoListRoomId, QString::number(roomId));
        videos.VideoListKind = 2;
    };
}

void InstallRoomEntryWindows() {
    RoomEntryCalls calls;
    calls.boxVisible = [] { return BoxShown(kEnteringSlot); };
    calls.boxCounter = [] { return Counter(kEnteringSlot); };
    calls.setBoxCounter = [](const QString& text) { SetCounter(kEnteringSlot, text); };
    calls.setBoxNote = [](const QString& text) {
        if (frmMsgBox* box = MsgBoxAt(kEnteringSlot)) box->lblNote->setText(text);
    };
    calls.shutBox = [] {
        if (frmMsgBox* box = MsgBoxAt(kEnteringSlot)) box->ShutDown();
    };
    calls.teamBoxVisible = [] { return BoxShown(kTeamUpSlot); };
    calls.teamBoxCounter = [] { return Counter(kTeamUpSlot); };
    calls.setTeamBoxCounter = [](const QString& text) { SetCounter(kTeamUpSlot, text); };
    calls.shutTeamBox = [] {
        if (frmMsgBox* box = MsgBoxAt(kTeamUpSlot)) box->ShutDown();
    };
    calls.startBoxVisible = [] { return BoxShown(kGameStartSlot); };
    calls.hideStartBox = [] {
        if (frmMsgBox* box = MsgBoxAt(kGameStartSlot)) box->hide();
    };
    calls.showRoomList = [] { LoadedPage<frmRoomList>().Display(); };
    calls.showRoomPage = [](int32_t rtype) {
        if (rtype == 4) {
            LoadedPage<frmVideoRoom>().Display();
        } else {
            LoadedPage<frmCommon>().Display();
        }
    };
    calls.showAwardPage = [] { LoadedPage<frmpicHelp0>().Display(2); };
    calls.hidePopupWeb = HidePopupWebWindow;
    calls.setFlgFrm = [](uint8_t value) {
        if (auto* page = qobject_cast<frmCommon*>(PageInstance(frmCommon::kFormName))) page->flgFrm = value;
    };
    // The room chat panel's voice buttons, as a click would press them; the
    // panel loads on first use (a video room never shows it).
    calls.roomVoiceButton = [](int16_t index) { LoadedPanel<frmNowChat>().ibtnRoomVoice_Click(index); };
    calls.isFriend = [](const QString& name) {
        const int16_t index = FindFriendIdx(name);
        return index >= 1 && index <= FriendRoster().FriendCount();
    };
    calls.leaveRoomGame = LeaveRoomGame;
    // The main window's unloading ends the program.
    calls.unloadMainWindow = [] {
        if (auto* main = qobject_cast<QWidget*>(ProgramWindows().Forms.value(QStringLiteral("frmmain")).data()))
            main->close();
    };
    BindRoomEntrySubsystems(calls);
    InstallRoomEntryCalls(std::move(calls));
}

}  // namespace korvath
