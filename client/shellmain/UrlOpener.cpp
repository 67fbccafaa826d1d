#include "client/shellmain/UrlOpener.h"

#include "client/support/ErrorLog.h"
#include "platform/process/WebBrowser.h"

#include <QUrl>

namespace korvath {
namespace {

UrlOpenerHook& Hook() {
    static UrlOpenerHook hook;
    return hook;
}

}  // namespace

bool OpenUrl(const QString& address) {
    const QUrl url(address, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        WriteLog(QStringLiteral("OpenUrl  Mod_Function:  refused to open \"%1\": not an absolute http or https address")
                     .arg(address));
        return false;
    }
    if (Hook()) return Hook()(address);
    QString why;
    switch (platform::OpenInWebBrowser(url, &why)) {
        case platform::BrowserOpen::Opened: return true;
        case platform::BrowserOpen::NoBrowser:
            WriteLog(QStringLiteral("OpenUrl  Mod_Function:  \"%1\" not opened: this desktop has no web browser").arg(address));
            return false;
        case platform::BrowserOpen::NotStarted: break;
    }
    WriteLog(QStringLiteral("OpenUrl  Mod_Function:  \"%1\" not opened: %2").arg(address, why));
    return false;
}

void SetUrlOpenerHook(UrlOpenerHook hook) { Hook() = std::move(hook); }

}  // namespace korvath
