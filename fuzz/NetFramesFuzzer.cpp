// The bytes a link receives, as they arrive: cut into frames by the receive
// ring and decoded by the client's receive tables of the game, chat and video
// links. The first byte sets the size of the arrivals the rest is cut into.
#include "client/net/FrameReceiver.h"
#include "client/net/MessageTables.h"
#include "fuzz/common/ClientTables.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t{data[0]} * 8 + 1;
    // A ring little larger than the largest frame, so that short inputs
    // reach its wrap and a full ring.
    korvath::FrameReceiver receiver(
        &fuzz::ClientTables(),
        [](const korvath::MsgInfo&, const QStringList& fields) {
            for (const QString& field : fields) (void)field.toUtf8();
        },
        [](const korvath::MsgInfo&, const QByteArray& body) { (void)body.size(); }, korvath::kMaxFrameSize + 64);
    for (size_t at = 1; at < size; at += piece) {
        const size_t n = std::min(piece, size - at);
        receiver.Receive(QByteArray(reinterpret_cast<const char*>(data + at), static_cast<qsizetype>(n)));
    }
    return 0;
}
