#pragma once

#include <QByteArray>
#include <cstdint>

namespace korvath {

// The wire frame of every link: FF FF, total size (LE16), message type,
// sequence number (LE16), twelve zero bytes, body.
constexpr int kFrameHeaderSize = 19;
constexpr int kMaxFrameSize = 8192;
constexpr int kMaxBodySize = kMaxFrameSize - kFrameHeaderSize;
constexpr int kMaxSeqNo = 29999;

// The header of one frame inside the client. On the send side msgindex is the
// caller's number, which never reaches the wire.
struct MsgInfo {
    int32_t size = 0;
    int32_t cmdType = 0;
    int32_t msgindex = 0;
};

// The sequence number that follows `seqNo`: 1 … 29999, then 1 again.
int NextSeqNo(int seqNo);

// The frame of `size` bytes for `body`; a body shorter than size - 19 leaves
// zeros at the end. Empty for a size the receiver could not accept (below 19
// or above 8192).
QByteArray PackFrame(int cmdType, int seqNo, const QByteArray& body, int size);

}  // namespace korvath
