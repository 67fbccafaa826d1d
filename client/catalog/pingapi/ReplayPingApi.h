#pragma once

#include <QByteArray>
#include <cstdint>

namespace korvath {

// What the client calls of the replay library's server ping. A request with a
// receiver is queued and answered later on the library's own thread through
// the callback, with the address as an IPv4 value (first octet in the lowest
// byte) and the time in ms, -1 when no reply came. The callback must not
// block: the client only queues the result for its window thread.
using PingResultCallback = void (*)(void* context, uint32_t ip, int32_t ms);

class ReplayPingApi {
public:
    virtual ~ReplayPingApi() = default;
    // `ip` is the address text in GBK; data size 0 and time-out 0 take the
    // library's defaults. Returns 0 when the request was queued.
    virtual int32_t KSW_PingHost(const QByteArray& ip, int32_t datasize, PingResultCallback callback, void* context,
                                 bool block, int32_t timeOut) = 0;
};

}  // namespace korvath
