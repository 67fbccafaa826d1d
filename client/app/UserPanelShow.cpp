#include "client/app/UserPanelShow.h"

#include "client/shellmain/HeadPictures.h"
#include "client/shellmain/ImageControl.h"
#include "client/app/LoginReply.h"
#include "client/shellmain/ShellMainState.h"
#include "client/shellmain/UserPanelTexts.h"
#include "client/shellmain/frmLogin.h"
#include "client/app/frmMain.h"
#include "client/support/fileDownload.h"
#include "client/ui/WindowRegistry.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <cmath>

namespace korvath {
namespace {

void ShowHead(QLabel* label, const Picture& picture) {
    if (!label) return;
    if (picture)
        label->setPixmap(QPixmap::fromImage(picture->scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    else
        label->clear();
}

bool MainLoaded() { return ProgramWindows().FormOpen.value(QLatin1String(frmMain::kFormName)); }

}  // namespace

void MainGameShow() {
    frmMain& main = frmMain::Loaded();
    const UserInfo& me = ShellMain().MyInfo;
    const auto lines = UserPanelLines(me);
    for (size_t i = 0; i < lines.size(); ++i) {
        main.lblUerInfo[i]->setText(lines[i]);
        main.lblUerInfo[i]->adjustSize();
    }
    ShowHead(main.imgHead, LoadHeadPic(me.playerinfo.headId, QStringLiteral("Main_0_0")));
    main.imgVip->setVisible(me.playerinfo.vip != 0);
}

void UpdatePicPlayInfo() {
    frmMain& main = frmMain::Loaded();
    const PlayInfoTexts texts = PlayInfoOf(ShellMain().MyInfo);
    for (size_t i = 0; i < texts.labels.size(); ++i) {
        main.lblplayerinfo[i]->setText(texts.labels[i]);
        main.lblplayerinfo[i]->adjustSize();
    }
    // A negative width cannot be set: the bar keeps its width.
    if (texts.progressWidth >= 0)
        main.imgProgress->resize(static_cast<int>(std::lround(texts.progressWidth)), main.imgProgress->height());
}

void InstallLoginReplyWindows(frmLogin& login) {
    QPointer<frmLogin> window(&login);
    LoginReplyCalls calls;
    calls.HideTip = [window] {
        if (window) window->lbltip->hide();
    };
    calls.EnableLogin = [window] {
        if (window) window->imgLogin->setEnabled(true);
    };
    calls.SelectPassword = [window] {
        if (!window) return;
        window->txtPwd->selectAll();
        window->txtPwd->setFocus();
    };
    calls.HideLogin = [window] {
        if (window) window->hide();
    };
    calls.UserNameText = [window] { return window ? window->txtUserName->text() : QString(); };
    calls.RetryLogin = [window] {
        if (window) window->imgLogin_Click(0);
    };
    calls.MainLoaded = &MainLoaded;
    calls.initFrame = [] { frmMain::Loaded().initFrame(); };
    calls.MainGameShow = &MainGameShow;
    calls.UpdatePicPlayInfo = &UpdatePicPlayInfo;
    calls.ShowMain = [] { frmMain::Loaded().Tabs().Display(0, 0); };
    calls.MainSizeTwips = [] { return frmMain::Loaded().SizeTwips(); };
    InstallLoginReplyCalls(std::move(calls));

    SetHeadFetcher([](const QString& url, const QString& key, const QString& folder, const QString& name) {
        frmMain::Loaded().Logic().httpDown().Execute(url, 4, key, DownloadTarget{folder, name});
    });
    HeadTarget main;
    main.show = [](int, const Picture& picture) { ShowHead(frmMain::Loaded().imgHead, picture); };
    RegisterHeadTarget(QStringLiteral("Main"), std::move(main));
    InstallHeadPicArrival();
    RegisterLoginReplies();
}

}  // namespace korvath
