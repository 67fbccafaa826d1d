#include "client/app/MainTickWindowBinding.h"

#include "client/shellmain/MainGeometry.h"
#include "client/shellmain/MainTickCalls.h"
#include "client/app/MainTimerWork.h"
#include "client/app/MainUtilities.h"
#include "client/shellmain/SysMsgLine.h"
#include "client/app/frmMain.h"
#include "client/social/talkqueueapi/TalkQueueService.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/widgets/TrayIcon.h"
#include "client/ui/widgets/UiKitState.h"
#include "client/ui/widgets/TurningPicture.h"
#include "client/ui/widgets/iButton.h"
#include "platform/events/DoEvents.h"

#include <QCursor>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <array>
#include <optional>
#include <utility>

namespace korvath {
namespace {

void PlaySysMsgOn(frmMain& main) {
    // The tick comes every 70 ms: while the line stands still, nothing is read or measured.
    if (!SysMsgLineMoves()) return;
    // The labels sit in the line's own area; the line counts in the window's pixels.
    const int origin = main.sysMsgArea->x();
    SysMsgLabels labels;
    for (size_t i = 0; i < labels.size(); ++i) {
        const QLabel* label = main.lblSysMsg[i];
        labels[i] = {label->property("Tag").toString(), label->text(), origin + label->x(), label->width(), !label->isHidden()};
    }
    // What the labels hold now, so that they are not asked again below.
    const SysMsgLabels shown = labels;
    // Only a label taking its next message is measured.
    std::optional<QFontMetrics> metrics;
    PlaySysMsg(labels, [&](const QString& text) {
        if (!metrics) metrics.emplace(main.lblSysMsg[0]->font());
        return metrics->horizontalAdvance(text);
    });
    for (size_t i = 0; i < labels.size(); ++i) {
        QLabel* label = main.lblSysMsg[i];
        const SysMsgLabel& l = labels[i];
        // A label running on only moves: its text, colour and size stay.
        if (shown[i].tag != l.tag || shown[i].caption != l.caption) {
            label->setProperty("Tag", l.tag);
            label->setText(l.caption);
            label->adjustSize();
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            label->setPalette(palette);
        }
        if (shown[i].left != l.left) label->move(l.left - origin, label->y());
        if (shown[i].visible != l.visible) label->setVisible(l.visible);
    }
}

void UpdateIconOn(frmMain& main) {
    // A notification area that went or came back is seen without a line.
    Icon_FollowArea();
    UpdateIcon([&main](TrayPicture picture) {
        // Without a notification area the title carries the waiting count instead.
        if (Icon_ShowWaiting(&main, 0, TalkQueue().TalkWaitCount)) return;
        const char* path = picture == TrayPicture::MsgBox ? "icon\\frmmsgbox.ico"
                           : picture == TrayPicture::Web  ? "icon\\frmweb.ico"
                                                          : "icon\\frmmain.ico";
        const Picture icon = SkinImageList().Picture(QLatin1String(path));
        const QIcon trayIcon = icon ? QIcon(QPixmap::fromImage(*icon)) : main.windowIcon();
        Icon_Modify(&main, main.windowTitle(), trayIcon, 0);
    });
}

QString LogoFrameFile(int n) { return QStringLiteral("frmmain\\logo%1.gif").arg(n); }

// The frames' names are built once: the logo asks for one every 70 ms.
QString LogoFrameName(int n) {
    static const auto names = [] {
        std::array<QString, MainTimerWork::kLogoFrames> list;
        for (size_t i = 0; i < list.size(); ++i) list[i] = LogoFrameFile(static_cast<int>(i));
        return list;
    }();
    return n >= 0 && n < MainTimerWork::kLogoFrames ? names[static_cast<size_t>(n)] : LogoFrameFile(n);
}

void HidePopupOnLeave(frmMain& main, QWidget* popup, QWidget* anchor) {
    if (!popup || !anchor || popup->isHidden()) return;
    if (!CursorOnPopupOrAnchor(QCursor::pos(), main.pos(), popup->geometry(), anchor->geometry())) popup->hide();
}

}  // namespace

void InstallMainTickWindows(frmMain& main) {
    MainTickCalls calls = MainTickWindows();
    calls.pumpEvents = [] { platform::DoEvents(); };
    calls.screenTwips = [&main] { return main.ScreenPixels() * maingeometry::kTwipsPerPixel; };
    calls.restoreMainSize = [&main] {
        main.SetSizeTwips(ProgramWindows().MainWidth, ProgramWindows().MainHeight);
        main.update();
    };
    // The logo turns every 70 ms: each frame repaints only where it differs
    // from the one before.
    calls.showLogoFrame = [&main](int n) {
        main.imglogoplay->Show(SkinImageList().Picture(LogoFrameName(n)));
    };
    calls.playSysMsg = [&main] { PlaySysMsgOn(main); };
    calls.updateIcon = [&main] { UpdateIconOn(main); };
    calls.hidePopupsOnLeave = [&main] {
        HidePopupOnLeave(main, main.picWarTeam, main.iButTitle[0]);
        HidePopupOnLeave(main, main.picPlayInfo, main.iBuPlayerInfo);
    };
    InstallMainTickCalls(std::move(calls));
}

void RemoveMainTickWindows() {
    MainTickCalls& calls = MainTickWindows();
    calls.pumpEvents = nullptr;
    calls.screenTwips = nullptr;
    calls.restoreMainSize = nullptr;
    calls.showLogoFrame = nullptr;
    calls.playSysMsg = nullptr;
    calls.updateIcon = nullptr;
    calls.hidePopupsOnLeave = nullptr;
}

}  // namespace korvath
