#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace korvath {
class MessageTables;
}

namespace testkit {

// A body the platform lays out, or why it could not.
struct PlatformBody {
    QByteArray body;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The fields the platform reads from a client's body, or why it could not.
struct ClientFields {
    QStringList fields;
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// The platform's side of the field-table codec, on the client's own tables
// seen from the other end: what the platform sends is laid out by the
// client's receive table of its type (with addresses written and the body
// length taken from the fields), what a client sent is read by the client's
// send table. Where a rule chooses the table from the body or the fields, the
// choice is made again on the result until it stays the same.
class MirrorCodec {
public:
    explicit MirrorCodec(const korvath::MessageTables& clientTables) : tables_(clientTables) {}

    // The body of a message to the client. Fails when the type has no
    // receive table, or when the fields do not make a body that the client's
    // table, chosen from that body, reads as that many fields.
    PlatformBody Encode(int cmdType, const QStringList& fields) const;

    // The fields of a body a client sent (without the zero the frame reader
    // appends). Fails when the type has no send table or the body is not the
    // length that table gives.
    ClientFields Decode(int cmdType, const QByteArray& body) const;

private:
    const korvath::MessageTables& tables_;
};

}  // namespace testkit
