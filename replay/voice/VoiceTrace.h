#pragma once

#include <functional>
#include <string_view>

namespace quillbay {

// The per-buffer and per-block traces of the voice path (captured buffers,
// written and freed output blocks). They are too many for the library log, so
// they go to a sink of their own, none by default.
using VoiceTraceSink = std::function<void(std::string_view line)>;

void SetVoiceTraceSink(VoiceTraceSink sink);
bool VoiceTraceOn();
void VoiceTrace(const char* format, ...) __attribute__((format(printf, 1, 2)));

}  // namespace quillbay
