#pragma once

#include <cstdint>
#include <mutex>

namespace quillbay {

class HiResTimer;
class LogFile;
class OggPlayer;
class OggRecorder;
class Ping;
class ReplayVoiceApp;
class RoomApp;
class SocketManager;
class TimeSource;

// The library-wide references: set while the app object builds each
// component, emptied by its teardown. Code that finds a reference empty skips
// that component. The app object owns what they point at.
struct LibraryState {
    ReplayVoiceApp* app = nullptr;
    const TimeSource* time = nullptr;
    HiResTimer* timer = nullptr;
    LogFile* log = nullptr;
    SocketManager* sockets = nullptr;
    OggRecorder* recorder = nullptr;
    OggPlayer* player = nullptr;
    Ping* ping = nullptr;
    RoomApp* roomApp = nullptr;
};

LibraryState& Library();

// Guards the voice switches, the bound video, the local instance and the
// outgoing commentary container between the exported functions and the worker
// threads. Taken before a service's lock; never held while a thread is joined.
std::recursive_mutex& LibraryLock();

// One line in the library log (nothing without a log). The format is UTF-8
// source text; the log writes it in GBK.
void LogLine(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A hex dump of a byte block in the library log.
void LogBytes(const uint8_t* bytes, int32_t size);

// The library's millisecond clock (0 without one).
uint32_t ClockNow();
// The system's wrapping millisecond tick.
uint32_t TickCount();

}  // namespace quillbay
