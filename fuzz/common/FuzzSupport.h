#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>

namespace fuzz {

// The part of an input before its first zero byte and the part after it;
// without a zero byte, all of it and no second part. Harnesses that take two
// texts (which hold no zero byte themselves) read their input this way.
std::pair<QByteArray, std::optional<QByteArray>> SplitAtNul(const uint8_t* data, size_t size);

// A folder of this process's own in the system's temporary folder, emptied:
// nothing of the previous input survives into the next. Removed at exit.
QString FreshScratchFolder();

// Writes `bytes` to `path`, making its folders; false when it could not.
bool WriteFileBytes(const QString& path, const QByteArray& bytes);

// Routes the program log into a sink that drops every line, so that the
// lines are still built (log texts made from the input are exercised too).
void DropLogLines();

// The bytes the process holds allocated now, as the address sanitizer
// counts them; none (0) in a build without it, where a check of what a
// reader keeps has nothing to measure.
size_t HeapBytes();

}  // namespace fuzz
