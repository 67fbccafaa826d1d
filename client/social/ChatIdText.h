#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace korvath {

// A chat id as a field of the chat link carries it: four bytes the codec
// reads as an unsigned number. The id keeps those bits in a signed 32-bit
// value, so that a request sending it back puts the same four bytes on the
// wire. Absent for a text that is no whole number of 32 bits.
std::optional<int32_t> ReadChatId(const QString& text);

}  // namespace korvath
