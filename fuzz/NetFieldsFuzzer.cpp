// One received body decoded by the receive table of its message type, as the
// frame receiver hands it on: the first byte is the type, the rest the body.
#include "client/net/MessageTables.h"
#include "client/net/MsgFrame.h"
#include "fuzz/common/ClientTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size - 1 > size_t{korvath::kMaxBodySize}) return 0;
    korvath::MsgInfo info;
    info.cmdType = data[0] % korvath::MessageTables::kMaxReceiveType + 1;
    info.size = static_cast<int32_t>(size - 1) + korvath::kFrameHeaderSize;
    // The receiver appends one zero byte to every body.
    QByteArray body(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    body.append('\0');
    QStringList fields;
    if (fuzz::ClientTables().DecodeRecMsg(info, body, fields)) {
        for (const QString& field : fields) (void)field.toUtf8();
    }
    return 0;
}
