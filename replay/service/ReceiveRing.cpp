/*
 * Keeps unread bytes between two positions that wrap at kSize; unread_ tells a full ring from an
 * empty one, as the positions are equal in both.
 */
#include "replay/service/ReceiveRing.h"

#include <algorithm>
#include <cstring>

namespace quillbay {

uint32_t ReceiveRing::Write(const uint8_t* bytes, uint32_t n)
{
    n = std::min(n, Free());
    if (bytes == nullptr || n == 0) return 0;
    if (!buffer_) buffer_ = std::make_unique<uint8_t[]>(kSize);
    // With writePos_ 2000 and n 100, 48 bytes fill the end and 52 go to the start.
    const uint32_t first = std::min(n, kSize - writePos_);
    std::memcpy(buffer_.get() + writePos_, bytes, first);
    std::memcpy(buffer_.get(), bytes + first, n - first);
    writePos_ = (writePos_ + n) % kSize;
    unread_ += n;
    return n;
}

uint32_t ReceiveRing::Peek(uint8_t* destination, uint32_t n) const
{
    if (n == 0 || n > unread_) return 0;
    const uint32_t first = std::min(n, kSize - readPos_);
    std::memcpy(destination, buffer_.get() + readPos_, first);
    std::memcpy(destination + first, buffer_.get(), n - first);
    return n;
}

void ReceiveRing::Consume(uint32_t n)
{
    n = std::min(n, unread_);
    readPos_ = (readPos_ + n) % kSize;
    unread_ -= n;
}

}  // namespace quillbay
