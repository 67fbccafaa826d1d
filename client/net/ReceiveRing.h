#pragma once

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace korvath {

// The receive ring of one byte source: arriving bytes are appended at the
// rear and frames are cut from the head. Equal indexes mean empty, so the ring
// holds one byte less than its capacity. Unread bytes are never overwritten:
// an arrival that does not fit is refused whole.
class ReceiveRing {
public:
    static constexpr int kCapacity = 819200;

    explicit ReceiveRing(int capacity = kCapacity) : capacity_(capacity) {}

    int Capacity() const { return capacity_; }
    int Waiting() const { return rear_ >= head_ ? rear_ - head_ : capacity_ - head_ + rear_; }
    int Free() const { return capacity_ - 1 - Waiting(); }
    int Head() const { return head_; }

    // False, with nothing written, when the data does not fit.
    bool Append(const QByteArray& data);
    // The waiting byte at `offset` from the head (offset < Waiting()).
    uint8_t At(int offset) const {
        const int at = head_ + offset;
        return buffer_[static_cast<size_t>(at < capacity_ ? at : at - capacity_)];
    }
    // `count` waiting bytes from the head, without taking them.
    QByteArray Peek(int count) const;
    // The same into `out` (count <= Waiting()).
    void PeekInto(int count, uint8_t* out) const { CopyFromHead(count, out); }
    // The `count` bytes from the head where they stand when they do not wrap
    // (count <= Waiting()), otherwise copied into `scratch`.
    const uint8_t* PeekView(int count, uint8_t* scratch) const {
        if (head_ + count <= capacity_) return buffer_.data() + head_;
        CopyFromHead(count, scratch);
        return scratch;
    }
    // The `count` bytes from the head followed by one more byte of the
    // buffer (waiting or free), for a reader that needs a zero after them:
    // null when the `count` + 1 bytes would wrap.
    uint8_t* SpanWithOneMore(int count) {
        return head_ + count < capacity_ ? buffer_.data() + head_ : nullptr;
    }
    // Takes `count` waiting bytes (at most Waiting()) from the head into `out`.
    void Take(int count, char* out);
    // Drops up to `count` bytes from the head.
    void Skip(int count) {
        count = std::min(count, Waiting());
        head_ += count;
        if (head_ >= capacity_) head_ -= capacity_;
    }
    void Clear() { head_ = rear_ = 0; }

private:
    // Inline, with a single copy where the bytes do not wrap: the receive
    // loop peeks and takes a few bytes per frame, and a call per step cost
    // more than the copy.
    void CopyFromHead(int count, void* out) const {
        auto* to = static_cast<char*>(out);
        const int first = capacity_ - head_;
        if (count <= first) {
            std::memcpy(to, buffer_.data() + head_, static_cast<size_t>(count));
            return;
        }
        std::memcpy(to, buffer_.data() + head_, static_cast<size_t>(first));
        std::memcpy(to + first, buffer_.data(), static_cast<size_t>(count - first));
    }

    int capacity_;
    std::vector<uint8_t> buffer_;  // allocated at the first arrival
    int head_ = 0;
    int rear_ = 0;
};

}  // namespace korvath
