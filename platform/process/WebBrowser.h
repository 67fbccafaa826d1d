#pragma once

#include <QString>
#include <QStringList>

class QUrl;

namespace platform {

// The program (a full path) and leading arguments to which a web address is
// added to open it in the user's web browser: xdg-open, else the program
// $DEFAULT_BROWSER or $BROWSER names, the desktop's own opener or a browser
// of the usual names, as the desktop's opener chooses them. Empty when the
// desktop has none.
QStringList WebBrowserCommand();

enum class BrowserOpen { Opened, NoBrowser, NotStarted };

// Hands `url` to the user's web browser. Inside a sandbox the desktop portal
// opens it (a request on the desktop bus); elsewhere the browser command is
// started through StartDetached, so that the browser gets the user's
// environment and none of our descriptors. NotStarted says why in `why`.
BrowserOpen OpenInWebBrowser(const QUrl& url, QString* why = nullptr);

}  // namespace platform
