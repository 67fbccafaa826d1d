#pragma once

#include <QByteArray>
#include <QString>

namespace korvath {

struct MsgInfo;

// The codec's error numbers, with the descriptions the system's run time
// gives them.
enum CodecError {
    kErrOverflow = 6,       // a number does not fit its field
    kErrOutOfRange = 9,     // a field or byte beyond the end of its array
    kErrTypeMismatch = 13,  // a field's text is no number
};

// The fields of an outgoing message with every password and password hash
// replaced by "***": type 1 fields 1 and 3, type 67 field 4, and the value of
// every option with key 3 in types 65 and 66.
QString MaskSecrets(int cmdType, const QString& msg);

// One encode error of `msg` (fields joined by the zero character) laid out
// by `table`, written to "qbNet.txt" with its secrets masked.
void LogEncodeError(CodecError error, const QString& table, const MsgInfo& info, const QString& msg);

// One decode error of the byte array `body` (the body and its appended zero),
// written to "qbNet.txt".
void LogDecodeError(CodecError error, const MsgInfo& info, const QByteArray& body);

}  // namespace korvath
