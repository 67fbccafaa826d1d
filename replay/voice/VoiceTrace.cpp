/*
 * Formats trace lines and hands them to one process-wide sink; a flag lets calls return before
 * formatting while no sink is set.
 */
#include "replay/voice/VoiceTrace.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

namespace quillbay {
namespace {

std::mutex& SinkLock()
{
    static std::mutex lock;
    return lock;
}

VoiceTraceSink& Sink()
{
    static VoiceTraceSink sink;
    return sink;
}

std::atomic<bool>& On()
{
    static std::atomic<bool> on = false;
    return on;
}

}  // namespace

void SetVoiceTraceSink(VoiceTraceSink sink)
{
    std::lock_guard guard(SinkLock());
    On() = static_cast<bool>(sink);
    Sink() = std::move(sink);
}

bool VoiceTraceOn() { return On(); }

void VoiceTrace(const char* format, ...)
{
    if (!On()) return;
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::lock_guard guard(SinkLock());
    // Tested again under the lock, since the sink may have been cleared after the flag was read.
    // The sink runs with the lock held, so it must not trace or set a sink itself.
    if (Sink()) Sink()(line);
}

}  // namespace quillbay
