#include "replay/support/Library.h"

#include "replay/support/HiResTimer.h"
#include "replay/support/LogFile.h"
#include "replay/support/SystemTimeSource.h"

#include <cstdarg>

namespace quillbay {

LibraryState& Library()
{
    static LibraryState state;
    return state;
}

std::recursive_mutex& LibraryLock()
{
    static std::recursive_mutex lock;
    return lock;
}

void LogLine(const char* format, ...)
{
    LogFile* log = Library().log;
    if (log == nullptr) return;
    va_list args;
    va_start(args, format);
    log->LogLineV(format, args);
    va_end(args);
}

void LogBytes(const uint8_t* bytes, int32_t size)
{
    if (LogFile* log = Library().log) log->WriteByte2File(bytes, size);
}

uint32_t ClockNow()
{
    HiResTimer* timer = Library().timer;
    return timer == nullptr ? 0 : static_cast<uint32_t>(timer->Now());
}

uint32_t TickCount()
{
    if (const TimeSource* time = Library().time) return time->TickCount();
    static const SystemTimeSource system;
    return system.TickCount();
}

}  // namespace quillbay
