#include "launch/app/UpdaterMain.h"

#include "launch/app/update_frm.h"
#include "platform/process/WebBrowser.h"

#include <QApplication>

namespace launcher {

int UpdaterMain() {
    UpdaterServices services = UpdaterServices::System();
    services.openUrl = [](const QUrl& url) { return platform::OpenInWebBrowser(url) == platform::BrowserOpen::Opened; };
    update_frm frm(UpdateConfig::FromEnvironment(), std::move(services));
    QObject::connect(&frm, &update_frm::ProgramEnded, qApp, &QCoreApplication::quit);
    if (!frm.Form_Load()) return 0;
    frm.show();
    frm.Init();
    if (frm.Ended()) return 0;
    return QApplication::exec();
}

}  // namespace launcher
