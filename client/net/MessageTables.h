#pragma once

#include "client/net/FieldTable.h"

#include <QByteArray>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

namespace korvath {

struct MsgInfo;

// The field tables of the message catalogue: per message type one send table
// (types 1 to 127) and one receive table (types 1 to 128). A table is either a
// fixed text or a rule that picks or builds the text: from the message's
// fields on the send side, from the received body on the receive side.
class MessageTables {
public:
    static constexpr int kMaxSendType = 127;
    static constexpr int kMaxReceiveType = 128;

    using SendRule = std::function<QString(const QStringList& fields)>;
    // The receive table for a body; nullopt when the body cannot be read far
    // enough to choose (a count beyond the array, a count of 32768 or more).
    using ReceiveRule = std::function<std::optional<QString>(const QByteArray& body)>;

    // Each returns false, and keeps nothing, for a type outside its range.
    bool SetSendTable(int cmdType, const QString& table);
    bool SetSendRule(int cmdType, SendRule rule);
    bool SetReceiveTable(int cmdType, const QString& table);
    bool SetReceiveRule(int cmdType, ReceiveRule rule);

    // The send table of a message; empty when its type has none.
    FieldTable SendTable(int cmdType, const QStringList& fields) const;
    // The receive table of a body (the body and its appended zero); empty
    // when the type has none, nullopt when the rule could not read the body.
    std::optional<FieldTable> ReceiveTable(int cmdType, const QByteArray& body) const;
    // The same without a copy: the type's own table, or the one its rule
    // builds, kept in `built`; null when the rule could not read the body.
    const FieldTable* ReceiveTable(int cmdType, const QByteArray& body, FieldTable& built) const;

    // Encodes a message by its type's send table; for a type without one
    // nothing is written and info.size stays 0.
    void EncodeSendMsg(MsgInfo& info, const QString& msg, QByteArray& body) const;
    // Decodes a body by its type's receive table; false, with no log line,
    // for a type without one or a body its rule cannot read.
    bool DecodeRecMsg(const MsgInfo& info, const QByteArray& body, QStringList& fields) const;

private:
    struct SendEntry {
        FieldTable fixed;
        SendRule rule;
    };
    struct ReceiveEntry {
        FieldTable fixed;
        ReceiveRule rule;
    };

    std::array<SendEntry, kMaxSendType + 1> send_;
    std::array<ReceiveEntry, kMaxReceiveType + 1> receive_;
};

}  // namespace korvath
