#pragma once

#include "client/net/MessageTables.h"

#include <QList>
#include <QString>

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

// A send table whose last field is an open text (8;0): its body length is the
// bytes of the fixed fields before it plus the text's byte length in the code
// page, so that the text goes out whole and without a terminator.
MessageTables::SendRule OpenTextTable(int fixedBytes, const QString& pairs);

// A receive table of a head and a counted group.
MessageTables::ReceiveRule CountedTable(const QString& head, const CountedGroup& group);

// A receive table of a head continued by a result code in body byte 0:
// `onResult` when the byte is one of `results`, `otherwise` for any other.
MessageTables::ReceiveRule ResultTable(const QString& head, const QList<int>& results, const Continuation& onResult,
                                       const Continuation& otherwise = {});

}  // namespace korvath
