#include "client/shellmain/UrlOpener.h"

#include "client/support/ErrorLog.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace korvath {
namespace {

UrlOpenerHook& Hook() {
    static UrlOpenerHook hook;
    return hook;
}

// Whether the desktop's opener finds a web browser to hand an address to:
// it asks the desktop portal inside a sandbox, and otherwise looks for
// xdg-open, the program $DEFAULT_BROWSER or $BROWSER names, the desktop's
// own opener or a browser of the usual names. Without one it only complains
// on the terminal, so the client asks first.
bool DesktopHasWebBrowser() {
    if (QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP")) return true;
    QStringList programs{QStringLiteral("xdg-open")};
    for (const char* variable : {"DEFAULT_BROWSER", "BROWSER"}) {
        const QString named = qEnvironmentVariable(variable);
        if (!named.isEmpty()) programs << named;
    }
    programs << QStringLiteral("kfmclient") << QStringLiteral("gnome-open") << QStringLiteral("google-chrome")
             << QStringLiteral("firefox") << QStringLiteral("mozilla") << QStringLiteral("opera");
    for (const QString& program : programs)
        if (!QStandardPaths::findExecutable(program).isEmpty()) return true;
    return false;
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
    if (!DesktopHasWebBrowser()) {
        WriteLog(QStringLiteral("OpenUrl  Mod_Function:  \"%1\" not opened: this desktop has no web browser").arg(address));
        return false;
    }
    return QDesktopServices::openUrl(url);
}

void SetUrlOpenerHook(UrlOpenerHook hook) { Hook() = std::move(hook); }

}  // namespace korvath
