#pragma once

#include <cstdarg>
#include <cstddef>

namespace quillbay {

// printf formatting into a fixed buffer without allocating, as vsnprintf
// does: at most capacity - 1 bytes and a terminating zero. The conversions
// the library's log lines use most (%d %i %u %x %X %c %s %%, with a zero
// flag and a width, and the l modifier for numbers) are written here; any
// other format is handed to vsnprintf whole, so the bytes are always the C
// library's. `capacity` must be at least 1.
void FormatMessage(char* out, size_t capacity, const char* format, va_list args);

}  // namespace quillbay
