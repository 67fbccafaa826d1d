#pragma once

#include <cstdint>
#include <memory>

namespace quillbay {

// A 2048-byte receive ring of one connection of a game instance. The parser
// peeks whole packets and consumes them itself.
class ReceiveRing {
public:
    static constexpr uint32_t kSize = 2048;

    // Appends at most Free() bytes; returns how many were taken.
    uint32_t Write(const uint8_t* bytes, uint32_t n);
    // Copies n unread bytes without consuming them; 0 when fewer are unread.
    uint32_t Peek(uint8_t* destination, uint32_t n) const;
    void Consume(uint32_t n);

    uint32_t Unread() const { return unread_; }
    uint32_t Free() const { return kSize - unread_; }

private:
    std::unique_ptr<uint8_t[]> buffer_;
    uint32_t writePos_ = 0;
    uint32_t readPos_ = 0;
    uint32_t unread_ = 0;
};

}  // namespace quillbay
