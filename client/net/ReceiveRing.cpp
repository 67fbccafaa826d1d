#include "client/net/ReceiveRing.h"

#include <algorithm>
#include <cstring>

namespace korvath {

bool ReceiveRing::Append(const QByteArray& data) {
    if (data.size() > Free()) return false;
    if (buffer_.empty()) buffer_.resize(static_cast<size_t>(capacity_));
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    const int first = std::min<int>(static_cast<int>(data.size()), capacity_ - rear_);
    std::copy_n(bytes, first, buffer_.begin() + rear_);
    std::copy_n(bytes + first, data.size() - first, buffer_.begin());
    rear_ = static_cast<int>((rear_ + data.size()) % capacity_);
    return true;
}

QByteArray ReceiveRing::Peek(int count) const {
    count = std::min(count, Waiting());
    QByteArray out(count, '\0');
    const int first = std::min(count, capacity_ - head_);
    std::copy_n(buffer_.begin() + head_, first, out.data());
    std::copy_n(buffer_.begin(), count - first, out.data() + first);
    return out;
}

// Out of line on purpose: inlined into the receive loop the copy of a body
// became a string instruction that costs more than the library's copy for the
// short bodies most frames have.
void ReceiveRing::Take(int count, char* out) {
    count = std::min(count, Waiting());
    if (count <= 0) return;
    CopyFromHead(count, out);
    Skip(count);
}

}  // namespace korvath
