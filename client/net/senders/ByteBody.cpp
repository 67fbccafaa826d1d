/*
 * Builds byte bodies for messages that are not text fields: callers make the head from Word pieces
 * and ByteBody appends the data.
 */
#include "client/net/senders/ByteBody.h"

#include "client/support/ErrorLog.h"

namespace korvath {

QByteArray Word(int number) {
    QByteArray bytes(2, '\0');
    bytes[0] = static_cast<char>(number & 0xFF);
    bytes[1] = static_cast<char>((number >> 8) & 0xFF);
    return bytes;
}

std::optional<QByteArray> ByteBody(const QString& sender, const QByteArray& head, const QByteArray& data, int length) {
    // A length of 0 or of exactly data.size() passes.
    if (length < 0 || length > data.size()) {
        LogError(sender + QStringLiteral("  Mod_Msg"), 9, QStringLiteral("Subscript out of range"));
        return std::nullopt;
    }
    return head + data.left(length);
}

}  // namespace korvath
