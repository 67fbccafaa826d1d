/*
 * Keeps one entry per message type, holding a fixed table or a rule, and uses it to encode or
 * decode messages. The setters parse fixed texts once, while a rule runs and its text is parsed
 * again at each lookup. Encoding and decoding both pick the table here and leave the field work to
 * the codec.
 */
#include "client/net/MessageTables.h"

#include "client/net/FieldCodec.h"
#include "client/net/MsgFrame.h"

namespace korvath {

bool MessageTables::SetSendTable(int cmdType, const QString& table) {
    if (cmdType < 1 || cmdType > kMaxSendType) return false;
    // Replacing the whole entry also clears an earlier rule, which SendTable would otherwise
    // prefer to the new table.
    send_[cmdType] = {FieldTable::ParseSend(table), {}};
    return true;
}

bool MessageTables::SetSendRule(int cmdType, SendRule rule) {
    if (cmdType < 1 || cmdType > kMaxSendType) return false;
    send_[cmdType] = {{}, std::move(rule)};
    return true;
}

bool MessageTables::SetReceiveTable(int cmdType, const QString& table) {
    if (cmdType < 1 || cmdType > kMaxReceiveType) return false;
    receive_[cmdType] = {FieldTable::ParseReceive(table), {}};
    return true;
}

bool MessageTables::SetReceiveRule(int cmdType, ReceiveRule rule) {
    if (cmdType < 1 || cmdType > kMaxReceiveType) return false;
    receive_[cmdType] = {{}, std::move(rule)};
    return true;
}

FieldTable MessageTables::SendTable(int cmdType, const QStringList& fields) const {
    if (cmdType < 1 || cmdType > kMaxSendType) return {};
    const SendEntry& entry = send_[cmdType];
    return entry.rule ? FieldTable::ParseSend(entry.rule(fields)) : entry.fixed;
}

std::optional<FieldTable> MessageTables::ReceiveTable(int cmdType, const QByteArray& body) const {
    FieldTable built;
    const FieldTable* table = ReceiveTable(cmdType, body, built);
    if (!table) return std::nullopt;
    return *table;
}

// Null is kept for a rule that fails; a type out of range gives an empty table instead. The result
// may point into `built` or into the stored entry, so it must not outlive either.
const FieldTable* MessageTables::ReceiveTable(int cmdType, const QByteArray& body, FieldTable& built) const {
    static const FieldTable kNone;
    if (cmdType < 1 || cmdType > kMaxReceiveType) return &kNone;
    const ReceiveEntry& entry = receive_[cmdType];
    if (!entry.rule) return &entry.fixed;
    const std::optional<QString> text = entry.rule(body);
    if (!text) return nullptr;
    built = FieldTable::ParseReceive(*text);
    return &built;
}

void MessageTables::EncodeSendMsg(MsgInfo& info, const QString& msg, QByteArray& body) const {
    // The fields are split only for a rule to inspect: "a", zero, "b" gives two fields, and an
    // empty message gives one empty field. The codec gets the message unsplit.
    const FieldTable table = SendTable(info.cmdType, msg.split(QChar(0)));
    EncodeMsg(table, info, msg, body);
}

bool MessageTables::DecodeRecMsg(const MsgInfo& info, const QByteArray& body, QStringList& fields) const {
    // A fixed table is read where it stands; only a rule builds one.
    if (info.cmdType < 1 || info.cmdType > kMaxReceiveType) return false;
    const ReceiveEntry& entry = receive_[info.cmdType];
    if (!entry.rule) return !entry.fixed.IsEmpty() && DecodeMsg(entry.fixed, info, body, fields);
    FieldTable built;
    const FieldTable* table = ReceiveTable(info.cmdType, body, built);
    if (!table || table->IsEmpty()) return false;
    return DecodeMsg(*table, info, body, fields);
}

}  // namespace korvath
