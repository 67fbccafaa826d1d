#include "platform/net/FakeSocketControl.h"

namespace platform {

void FakeSocketControl::Close() {
    state_ = kClosed;
    waiting_.clear();
}

void FakeSocketControl::Connect() {
    ++connects;
    state_ = kConnecting;
}

void FakeSocketControl::Bind() {
    ++connects;
    state_ = kOpen;
}

QByteArray FakeSocketControl::GetData() {
    if (waiting_.isEmpty()) return {};
    ++reads_;
    if (protocol_ == kUdp) return waiting_.takeFirst();
    QByteArray all;
    for (const QByteArray& part : std::exchange(waiting_, {})) all += part;
    return all;
}

void FakeSocketControl::Arrive(const QByteArray& data) {
    waiting_.append(data);
    const int readsBefore = reads_;
    if (!RaiseDataArrival(static_cast<int>(data.size()))) return;
    if (protocol_ == kUdp && reads_ == readsBefore && !waiting_.isEmpty()) waiting_.removeFirst();
}

}  // namespace platform
