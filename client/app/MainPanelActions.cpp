#include "client/app/MainPanelActions.h"

#include "client/net/senders/ChatLinkSenders.h"
#include "client/settings/SettingsForms.h"
#include "client/shell/FrmExit.h"
#include "client/shell/webapi/frmWeb.h"
#include "client/shellmain/FormCalls.h"
#include "client/shellmain/MainPanelView.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/support/PopupPlace.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UrlOpener.h"
#include "client/social/SocialForms.h"
#include "client/social/MyWarTeam.h"
#include "client/ui/WindowRegistry.h"
#include "client/ui/msgboxapi/MessageBox.h"

namespace korvath {
namespace {

constexpr const char* kHelpForm = "frmpichelp0";

// A page of the popup web window: its key, its browser size in pixels, the
// twips its place is centred by, and its title.
struct WebPage {
    const char* key;
    int32_t width, height;
    int32_t placeWidth, placeHeight;
    const char* title;
};

constexpr WebPage kMyMatch{MainPanelActions::kMyMatchKey, 850, 500, 12750, 6150, "我的赛事"};
constexpr WebPage kReport{MainPanelActions::kReportKey, 480, 390, 7200, 4500, ""};
constexpr WebPage kHeadUpload{MainPanelActions::kHeadUploadKey, 387, 160, 5805, 2400, "头像上传"};

void OpenWebPage(const WebPage& page, const QString& address) {
    const WindowRegistry& windows = ProgramWindows();
    const QPoint place = PopupPlaceTwips(windows.MainWidth, windows.MainHeight, page.placeWidth, page.placeHeight);
    frmWeb::Display(place.x(), place.y(), page.width, page.height, address, QString::fromUtf8(page.key),
                    QString::fromUtf8(page.title));
}

}  // namespace

MainPanelActions::MainPanelActions(MainPanelView& view, QString webHost, PanelWebLinks links)
    : view_(view), webHost_(std::move(webHost)), links_(std::move(links)) {}

QString MainPanelActions::WebAddress(const QString& path) const { return QStringLiteral("http://") + webHost_ + path; }

bool MainPanelActions::ClosePageShown(const QString& key) {
    if (!frmWeb::Visible() || frmWeb::Tag() != key) return false;
    frmWeb::ShutDown();
    return true;
}

void MainPanelActions::iButTitle_Click(int16_t index) {
    if (index == 1 || index == 2 || index == 4) CloseMainFormNotShow();
    switch (index) {
    case 0:
        view_.SetWarTeamPanelShown(!view_.WarTeamPanelShown());
        break;
    case 1:
        // A window dragged almost out of sight comes back rather than going.
        if (frmFriend::Visible() && !frmFriend::OutsideMain()) {
            frmFriend::ShutDown();
        } else {
            frmFriend::Display();
        }
        break;
    case 2:
        if (frmSetPath::Visible() || frmWar3Key::Visible()) {
            frmSetPath::ShutDown();
            frmWar3Key::ShutDown();
        } else {
            frmWar3Key::Display(999999, 999999);
        }
        break;
    case 3: {
        if (ClosePageShown(QLatin1String(kReportKey))) break;
        const UserInfo& me = ShellMain().MyInfo;
        QString path = QLatin1String(kReportKey);
        path.replace(QStringLiteral("uname"), links_.returnd1 ? links_.returnd1(me.account) : QString());
        path.replace(QStringLiteral("userid"), QString::number(me.playerinfo.number));
        OpenWebPage(kReport, WebAddress(path));
        break;
    }
    case 4:
        if (FormVisible(kHelpForm)) {
            CallForm(kHelpForm, "ShutDown");
        } else {
            CallForm(kHelpForm, "Display", Q_ARG(int16_t, 1));
        }
        break;
    default:
        break;
    }
}

void MainPanelActions::iButWarTeam_Click(int16_t index) {
    const bool hasTeam = MyWarTeam().TeamId >= 1;
    switch (index) {
    case 0:
        if (hasTeam) {
            MessageBox(QStringLiteral("对不起,您已经有战队，不能再创建了！"), 100, 1, QString());
        } else {
            frmCreateWarTeam::Display();
        }
        break;
    case 1:
        frmWarTeam::Display();
        SendMsg_113(ShellMain().MyInfo.chatId, 0, QString(), 1);
        break;
    case 3:
        if (hasTeam) {
            frmWarChat::Display();
        } else {
            MessageBox(QStringLiteral("您还没有加入战队!"), 101, 2, QString());
        }
        break;
    default:
        break;
    }
    view_.SetWarTeamPanelShown(false);
}

void MainPanelActions::iButLead_Click() {
    if (ClosePageShown(QLatin1String(kMyMatchKey))) return;
    const QString token = links_.token ? links_.token() : QString();
    OpenWebPage(kMyMatch, WebAddress(QLatin1String(kMyMatchKey) + token));
}

void MainPanelActions::imgHead_Click() {
    if (ClosePageShown(QLatin1String(kHeadUploadKey))) return;
    if (ShellMain().MyInfo.playerinfo.vip != 0) {
        const QString token = links_.token ? links_.token() : QString();
        OpenWebPage(kHeadUpload, WebAddress(QLatin1String(kHeadUploadKey) + token));
        return;
    }
    MessageBox(QStringLiteral("对不起,只有VIP才能上传头像"), 101, 0, QString(), QString(), 0, nullptr, std::nullopt,
               QStringLiteral("成为VIP"), WebAddress(QStringLiteral("/battle/shop/")));
}

void MainPanelActions::imgHead_MouseMove() {
    if (!view_.HeadStripShown()) view_.ShowHeadStrip();
    if (view_.HeadStripTag() != QLatin1String("1")) {
        view_.SetHeadStrip(QStringLiteral("1"), QStringLiteral("frmmain\\imgTakeHead1.gif"));
    }
}

void MainPanelActions::imgTakeHead_MouseMove() {
    if (view_.HeadStripTag() == QLatin1String("1")) {
        view_.SetHeadStrip(QStringLiteral("2"), QStringLiteral("frmmain\\imgTakeHead2.gif"));
    }
}

void MainPanelActions::imgTakeHead_MouseDown() { view_.PressHeadStrip(); }

void MainPanelActions::imgTakeHead_MouseUp() { view_.ReleaseHeadStrip(); }

void MainPanelActions::imglogoplay_Click() { OpenUrl(WebAddress(QStringLiteral("/battle"))); }

void MainPanelActions::lbskip_Click(int16_t index) {
    if (index == 0) OpenUrl(WebAddress(QStringLiteral("/battle/guid/guid.php")));
    if (index == 1) OpenUrl(WebAddress(QStringLiteral("/battle/guid/guid2.php")));
}

void MainPanelActions::iBuPlayerInfo_Click() {
    if (view_.StatisticsPanelShown()) {
        view_.HideStatisticsPanel();
    } else {
        view_.ShowStatisticsPanelAt(690, 145);
    }
}

void MainPanelActions::iButImp_Click() { MessageBox(QStringLiteral("对不起，暂没开通此功能！"), 101, 2, QString()); }

void MainPanelActions::iButMin_Click() {
    // Hidden without a tray icon, the window could not come back.
    if (view_.HasTrayIcon()) {
        view_.HideWindow();
    } else {
        view_.MinimiseWindow();
    }
}

void MainPanelActions::iButClose_Click() { FrmExit::Display(); }

}  // namespace korvath
