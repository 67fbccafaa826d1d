#pragma once

#include <QString>
#include <QUrl>

namespace platform {

enum class NavigationVerdict {
    Stay,     // loads in the view
    Outside,  // goes to the user's browser through the one URL opener
    Refuse,   // nothing happens: page and state stay
};

// What becomes of a navigation a page starts (link, script, redirect, new
// window). The main frame stays only on the platform's web host
// (`webHost`, "host:port") or on the host and port of the address the
// owner loaded; other http/https addresses go outside. Inner frames load
// http/https in place. Every other scheme (file:, data:, javascript:,
// mailto: …) is refused.
NavigationVerdict JudgeNavigation(const QUrl& target, bool mainFrame, const QUrl& loaded, const QString& webHost);

// "host:port" of an http/https address, the port filled in from the scheme.
QString HostAndPort(const QUrl& url);

// The log line of a refusal: scheme and host, never path or query (which
// may hold the web-link token).
QString RefusalLine(const QUrl& target);

}  // namespace platform
