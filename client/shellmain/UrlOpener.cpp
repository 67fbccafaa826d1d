#include "client/shellmain/UrlOpener.h"

#include "client/support/ErrorLog.h"

#include <QDesktopServices>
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
    return QDesktopServices::openUrl(url);
}

void SetUrlOpenerHook(UrlOpenerHook hook) { Hook() = std::move(hook); }

}  // namespace korvath
