/*
 * Numbers frames and lays out their bytes, cutting or zero-filling the body to the requested size.
 */
#include "client/net/MsgFrame.h"

namespace korvath {

int NextSeqNo(int seqNo) { return seqNo >= kMaxSeqNo || seqNo < 0 ? 1 : seqNo + 1; }

QByteArray PackFrame(int cmdType, int seqNo, const QByteArray& body, int size) {
    if (size < kFrameHeaderSize || size > kMaxFrameSize) return {};
    QByteArray frame(size, '\0');
    frame[0] = '\xFF';
    frame[1] = '\xFF';
    // Low byte first: a size of 300 (0x012C) becomes 2C 01.
    frame[2] = static_cast<char>(size & 0xFF);
    frame[3] = static_cast<char>((size >> 8) & 0xFF);
    frame[4] = static_cast<char>(cmdType & 0xFF);
    frame[5] = static_cast<char>(seqNo & 0xFF);
    frame[6] = static_cast<char>((seqNo >> 8) & 0xFF);
    // Caps the copy at the room behind the header, so a longer body cannot overrun the frame.
    const qsizetype copied = qMin<qsizetype>(body.size(), size - kFrameHeaderSize);
    std::copy_n(body.constData(), copied, frame.data() + kFrameHeaderSize);
    return frame;
}

}  // namespace korvath
