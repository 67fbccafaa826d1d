#include "launch/core/UpdaterServices.h"

#include "client/support/ErrorLog.h"
#include "launch/core/UpdateLog.h"
#include "platform/paths/ProgramPaths.h"
#include "platform/process/StartDetached.h"
#include "platform/single/WindowChannel.h"

namespace launcher {

UpdaterServices UpdaterServices::System() {
    UpdaterServices services;
    services.random = MakeClockSeededRandom();
    services.startProgram = [](const QString& program, const QStringList& arguments) {
        return platform::StartDetached(program, arguments, platform::ProgramFolder());
    };
    services.bringWindowToFront = [](const QString& title) {
        QString found;
        const bool raised = platform::BringWindowToFront(title, 3000, &found);
        if (!found.isEmpty()) UpdateLog(QStringLiteral("Form_Load"), found);
        return raised;
    };
    return services;
}

bool OpenWebPage(const QUrl& url, const std::function<bool(const QUrl&)>& openUrl) {
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
        korvath::WriteLog(QStringLiteral("OpenWebPage  update:  refused to open \"%1\": not an http or https address")
                              .arg(url.toString()));
        return false;
    }
    return openUrl && openUrl(url);
}

}  // namespace launcher
