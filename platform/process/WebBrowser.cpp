#include "platform/process/WebBrowser.h"

#include "platform/process/StartDetached.h"

#include <QDesktopServices>
#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

QStringList WebBrowserCommand() {
    QList<QStringList> candidates{{QStringLiteral("xdg-open")}};
    for (const char* variable : {"DEFAULT_BROWSER", "BROWSER"}) {
        const QString named = qEnvironmentVariable(variable);
        if (!named.isEmpty()) candidates.append({named});
    }
    candidates.append({QStringLiteral("kfmclient"), QStringLiteral("exec")});
    for (const char* browser : {"gnome-open", "google-chrome", "firefox", "mozilla", "opera"})
        candidates.append({QString::fromLatin1(browser)});
    for (QStringList& command : candidates) {
        const QString found = QStandardPaths::findExecutable(command.first());
        if (found.isEmpty()) continue;
        command.first() = found;
        return command;
    }
    return {};
}

BrowserOpen OpenInWebBrowser(const QUrl& url, QString* why) {
    if (QFile::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP")) {
        if (QDesktopServices::openUrl(url)) return BrowserOpen::Opened;
        if (why) *why = QStringLiteral("the desktop portal did not take it");
        return BrowserOpen::NotStarted;
    }
    QStringList command = WebBrowserCommand();
    if (command.isEmpty()) return BrowserOpen::NoBrowser;
    const QString program = command.takeFirst();
    QString error;
    if (StartDetached(program, command << QString::fromLatin1(url.toEncoded()), QString(), &error)) return BrowserOpen::Opened;
    if (why) *why = program + QStringLiteral(": ") + error;
    return BrowserOpen::NotStarted;
}

}  // namespace platform
