#pragma once

#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "client/net/NW_clsNetWork.h"
#include "client/net/NetState.h"
#include "platform/net/FakeSocketControl.h"
#include "testkit/codec/MirrorCodec.h"

#include <QByteArray>
#include <QStringList>

#include <memory>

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

// A chat link that goes nowhere, for the requests the handlers send.
inline void ChatLinkToNowhere() {
    korvath::Net().ChatNet = std::make_shared<korvath::NW_clsNetWork>(
        korvath::Net().tables, [](int protocol) { return std::make_unique<platform::FakeSocketControl>(protocol); });
    korvath::Net().ChatNet->Connect(QStringLiteral("127.0.0.1"), 7000, platform::SocketControl::kUdp);
}

}  // namespace chatframes
