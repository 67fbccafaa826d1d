#pragma once

#include <cstddef>
#include <cstdint>

namespace quillbay {

// Writes every byte as two upper-case hexadecimal digits followed by one
// space ("0A FF ") and returns the end of what it wrote (3 bytes per byte).
// `out` must have room for one spare byte after that end, which it may
// overwrite.
char* WriteSpacedHex(char* out, const uint8_t* bytes, size_t count);

}  // namespace quillbay
