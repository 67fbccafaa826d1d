#pragma once

#include "replay/support/ReplaySettings.h"
#include "replay/support/ThreadStarter.h"

#include <functional>
#include <memory>
#include <string>

namespace platform::audio {
class AudioSystem;
}

namespace quillbay {

class LogSink;
class SocketManager;
class TimeSource;

// What the next KSW_Initialize builds the library from. The defaults are the
// machine's clocks, the log file under the host folder, the deployment's
// ports and the account's data folder; tests replace them.
struct LibraryConfig {
    ReplaySettings settings;
    // Empty: the machine's clocks.
    std::function<std::unique_ptr<TimeSource>()> makeTimeSource;
    // Empty: a log file at `path`.
    std::function<std::unique_ptr<LogSink>(const std::string& path)> makeLogSink;
    // Empty: the system's sockets.
    std::function<std::unique_ptr<SocketManager>()> makeSocketManager;
    // Empty: the machine's sound devices (see AudioSystemFor).
    std::function<std::shared_ptr<platform::audio::AudioSystem>()> makeAudioSystem;
    // How the library's worker threads are started.
    ThreadStarter startThread = StartSystemThread;
};

LibraryConfig& Config();
// The sound devices the recorder and the player use: the configured ones,
// else PortAudio with its null fallbacks, else (KORVATH_NULL_AUDIO set) the
// null devices alone.
std::shared_ptr<platform::audio::AudioSystem> AudioSystemFor(const LibraryConfig& config);
// The log's sink: the log file under the host folder, else, when that one
// cannot be opened for writing, the file of the same name in the account's
// own folder, whose path `notWritten` then receives. A test's sink maker
// stands for the file.
std::unique_ptr<LogSink> LogSinkFor(const LibraryConfig& config, std::string& notWritten);
// Back to the defaults.
void ResetConfig();

}  // namespace quillbay
