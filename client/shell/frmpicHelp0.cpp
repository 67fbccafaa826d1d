#include "client/shell/frmpicHelp0.h"

#include "client/shell/ShellFocus.h"
#include "client/shell/webapi/PageAddress.h"
#include "client/shellmain/ClientDeployment.h"
#include "client/shellmain/MainWindowCalls.h"
#include "client/shellmain/UrlOpener.h"
#include "client/support/ErrorLog.h"
#include "client/ui/widgets/SubFormProc.h"
#include "platform/clock/Clock.h"
#include "platform/web/WebBrowser.h"

#include <QLabel>

namespace korvath {
namespace {

constexpr QRect kHelpFrame(70, 70, 825, 375);
constexpr QRect kAwardFrame(0, 0, 969, 522);

}  // namespace

frmpicHelp0::frmpicHelp0()
    : PageFrame(QLatin1String(kFormName), 0, QStringLiteral("reuse\\commonBackGround.gif")),
      webHost_(Deployment().webHost) {
    resize(kAwardFrame.size());
    imgHelp0Back_ = new QLabel(this);
    imgHelp0Back_->setAttribute(Qt::WA_TranslucentBackground);
    imgHelp0Back_->setGeometry(kHelpFrame);
    imgHelp0Back_->hide();
    SubFormClass(QLatin1String("frmpicHelp0"), this);
}

QWidget* frmpicHelp0::Browser() const { return web_ ? web_->Widget() : nullptr; }

platform::WebBrowser& frmpicHelp0::Web() {
    // Made with the first page: the engine starts only when a page is shown.
    if (web_) return *web_;
    web_ = platform::CreateWebBrowser(this, {webHost_, [](const QString& address) { return OpenUrl(address); },
                                             [](const QString& line) { WriteLog(QStringLiteral("frmpichelp0:  ") + line); }});
    connect(web_, &platform::WebBrowser::NavigateComplete2, this, &frmpicHelp0::Arrived);
    connect(web_, &platform::WebBrowser::NavigateError, this, &frmpicHelp0::Failed);
    web_->Widget()->setContextMenuPolicy(Qt::NoContextMenu);
    web_->Widget()->setGeometry(kHelpFrame);
    web_->Widget()->hide();
    return *web_;
}

void frmpicHelp0::Display(int16_t index) {
    if (index != 1 && index != 2) return;
    platform::WebBrowser& web = Web();
    web.Widget()->setGeometry(index == 1 ? kHelpFrame : kAwardFrame);
    if (!isVisible()) {
        state_.Start();
        imgHelp0Back_->setProperty("Tag", state_.Tag());
        const QString base = QStringLiteral("http://") + webHost_;
        loaded_ = index == 1 ? WithTick(base + QStringLiteral("/battle/help/"), platform::TimeGetTime())
                             : base + QStringLiteral("/battle/award/award.html");
        web.Navigate(loaded_);
        ShowInPageArea();
    }
    mainwindow::SetBackVisible(true);
}

void frmpicHelp0::ShutDown() {
    FocusMainWindowWhenAllowed();
    HidePageAreaUnlessPageCurrent();
    hide();
}

void frmpicHelp0::Arrived() {
    if (!state_.Arrived()) return;
    imgHelp0Back_->setProperty("Tag", state_.Tag());
    imgHelp0Back_->hide();
    web_->Widget()->show();
}

void frmpicHelp0::Failed() {
    if (!state_.Failed()) return;
    imgHelp0Back_->setProperty("Tag", state_.Tag());
    imgHelp0Back_->show();
    web_->Widget()->hide();
}

}  // namespace korvath
