#pragma once

#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NetState.h"
#include "testkit/codec/MirrorCodec.h"

#include <QByteArray>
#include <QStringList>

namespace chatframes {

// A chat-server message as the link hands it on: its type and its body.
struct Frame {
    int type;
    QByteArray body;
};

// The body the server would send for these fields.
inline Frame Encode(int type, const QStringList& fields) {
    return {type, testkit::MirrorCodec(korvath::Net().tables).Encode(type, fields).body};
}

// The fields a handler reads from the body, decoded as the link decodes them.
inline QStringList Decode(const Frame& frame) {
    const korvath::MsgInfo info{static_cast<int32_t>(frame.body.size()) + korvath::kFrameHeaderSize, frame.type, 1};
    QStringList fields;
    korvath::Net().tables.DecodeRecMsg(info, frame.body, fields);
    return fields;
}

}  // namespace chatframes
