#pragma once

#include "replay/support/ReplaySettings.h"
#include "replay/support/ThreadStarter.h"

#include <functional>
#include <memory>
#include <string>

namespace quillbay {

class LogSink;
class SocketManager;
class TimeSource;

// What the next KSW_Initialize builds the library from. The defaults are the
// machine's clocks, the log file under the host folder and the deployment's
// ports; tests replace them.
struct LibraryConfig {
    ReplaySettings settings;
    // Empty: the machine's clocks.
    std::function<std::unique_ptr<TimeSource>()> makeTimeSource;
    // Empty: a log file at `path`.
    std::function<std::unique_ptr<LogSink>(const std::string& path)> makeLogSink;
    // Empty: the system's sockets.
    std::function<std::unique_ptr<SocketManager>()> makeSocketManager;
    // How the library's worker threads are started.
    ThreadStarter startThread = StartSystemThread;
};

LibraryConfig& Config();
// Back to the defaults.
void ResetConfig();

}  // namespace quillbay
