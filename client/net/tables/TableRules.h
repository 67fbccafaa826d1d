#pragma once

#include "client/net/MessageTables.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace korvath {

// A group of pairs repeated N times, N read from the body at a fixed offset:
// one byte, or two bytes low first. A width of 0 means no group.
struct CountedGroup {
    QString pairs;
    int countOffset = 0;
    int countWidth = 0;
};

// The pairs that follow a table's head, and a counted group after them.
struct Continuation {
    Continuation(QString pairs = {}, CountedGroup group = {}) : pairs(std::move(pairs)), group(std::move(group)) {}

    QString pairs;
    CountedGroup group;
};

// The count of a group, read from the body as it describes; nullopt when a
// count byte lies beyond the array or a 16-bit count has a high byte of 128 or
// more.
std::optional<int> ReadCount(const QByteArray& body, const CountedGroup& group);

// The group's pairs repeated by its count; nullopt when the count cannot be
// read.
std::optional<QString> RepeatGroup(const QByteArray& body, const CountedGroup& group);

// A send table whose last field is an open text (8;0): its body length is the
// bytes of the fixed fields before it plus the text's byte length in the code
// page, so that the text goes out whole and without a terminator.
MessageTables::SendRule OpenTextTable(int fixedBytes, const QString& pairs);

// A send table of a head and a group repeated once per entry, the number of
// entries being the number in field `countField` (none when it is missing or
// not positive); the body length is the head's bytes plus the group's bytes
// per entry.
MessageTables::SendRule RepeatedSendTable(int headBytes, const QString& head, int countField, const QString& group,
                                          int groupBytes);

// A receive table of a head and a counted group.
MessageTables::ReceiveRule CountedTable(const QString& head, const CountedGroup& group);

// A receive table of a head continued by a result code in body byte 0:
// `onResult` when the byte is one of `results`, `otherwise` for any other.
MessageTables::ReceiveRule ResultTable(const QString& head, const QList<int>& results, const Continuation& onResult,
                                       const Continuation& otherwise = {});

// As ResultTable, with the code read from body byte `codeOffset`.
MessageTables::ReceiveRule CodeTable(const QString& head, int codeOffset, const QList<int>& codes,
                                     const Continuation& onCode, const Continuation& otherwise = {});

}  // namespace korvath
