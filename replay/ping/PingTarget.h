#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// What the window argument of KSW_PingHost points at on this platform. The
// ping thread calls onResult(context, ip, ms) once per queued measurement: ip
// is the pinged IPv4 address as a uint32 in network byte order (its first
// octet in the lowest byte), ms the delay in milliseconds or -1 when no answer
// came. onResult must return at once (post the result to the caller's own
// thread and return). The library copies the struct when the request is
// queued; what context points at must stay valid until KSW_Destroy returns.
struct KSW_PingTarget {
    void (*onResult)(void* context, uint32_t ip, int32_t ms);
    void* context;
};

#ifdef __cplusplus
}
#endif
