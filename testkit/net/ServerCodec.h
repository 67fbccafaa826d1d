#pragma once

#include <QByteArray>
#include <QStringList>

namespace korvath {
class MessageTables;
struct MsgInfo;
}  // namespace korvath

namespace testkit {

// The platform's side of the message catalogue, on the client's own tables:
// what a client sends is read by the client's send table of its type, what
// the platform sends is laid out by the client's receive table. A table that
// a rule chooses from the fields or the body is found by choosing again from
// the result until the choice stays the same.
class ServerCodec {
public:
    explicit ServerCodec(const korvath::MessageTables& clientTables) : tables_(clientTables) {}

    // The fields of a body the client sent (the body and its appended zero).
    bool Decode(const korvath::MsgInfo& info, const QByteArray& body, QStringList& fields) const;
    // The body of a message to the client; empty when its type has no
    // receive table. Sets info.size.
    QByteArray Encode(korvath::MsgInfo& info, const QStringList& fields) const;

private:
    const korvath::MessageTables& tables_;
};

}  // namespace testkit
