#pragma once

#include "launch/core/RandomSource.h"
#include "platform/net/SocketControl.h"

#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace launcher {

// What the updater asks of the system, replaceable in tests.
struct UpdaterServices {
    std::shared_ptr<RandomSource> random;
    // Starts a program with an argument list and does not wait for it; false
    // when it could not be started.
    std::function<bool(const QString& program, const QStringList& arguments)> startProgram;
    // Opens a web page in the user's browser.
    std::function<bool(const QUrl& url)> openUrl;
    // Finds the window with this title in a running program and brings it to
    // the front; false when there is none.
    std::function<bool(const QString& title)> bringWindowToFront;
    // Makes the socket of the patch transfer; empty means the real one.
    platform::SocketFactory sockets;

    // The real ones: a clock-seeded random source, a detached process in the
    // program folder and the window channel. The browser is the window
    // program's to set (the desktop's opener needs the GUI).
    static UpdaterServices System();
};

// Opens `url` through `openUrl` when it is an http or https address; any
// other address is refused and logged.
bool OpenWebPage(const QUrl& url, const std::function<bool(const QUrl&)>& openUrl);

}  // namespace launcher
