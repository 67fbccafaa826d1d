#include "platform/web/NavigationRule.h"

namespace platform {
namespace {

bool IsWeb(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace

QString HostAndPort(const QUrl& url) {
    const int port = url.port(url.scheme().toLower() == QLatin1String("https") ? 443 : 80);
    return url.host().toLower() + QLatin1Char(':') + QString::number(port);
}

NavigationVerdict JudgeNavigation(const QUrl& target, bool mainFrame, const QUrl& loaded, const QString& webHost) {
    if (!IsWeb(target)) return NavigationVerdict::Refuse;
    if (!mainFrame) return NavigationVerdict::Stay;
    const QString where = HostAndPort(target);
    QString home = webHost.toLower();
    if (!home.isEmpty() && !home.contains(QLatin1Char(':'))) home += QStringLiteral(":80");
    if (where == home || (IsWeb(loaded) && where == HostAndPort(loaded))) return NavigationVerdict::Stay;
    return NavigationVerdict::Outside;
}

QString RefusalLine(const QUrl& target) {
    const QString scheme = target.scheme().isEmpty() ? QStringLiteral("(none)") : target.scheme().toLower();
    const QString host = target.host().isEmpty() ? QStringLiteral("(none)") : target.host().toLower();
    return QStringLiteral("the page's navigation was refused: scheme %1, host %2").arg(scheme, host);
}

}  // namespace platform
