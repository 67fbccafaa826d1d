#pragma once

#include <QList>
#include <QString>

namespace korvath {

// Field kinds of a field table.
enum FieldKind {
    kFieldKindInt = 1,    // unsigned little-endian integer of 1, 2, 4 or 8 bytes
    kFieldKindText = 2,   // fixed-width GBK text, zero byte and blanks after a shorter text
    kFieldKindPair = 4,   // a packed pair of numbers, shown joined by "\"
    kFieldKindZText = 8,  // GBK text to the end of the body
    kFieldKindIP = 16,    // IPv4 address in wire order, shown dotted
};

// One kind;width pair. The width stays text: the integer kinds compare it as
// text ("1", "2", "4", "8").
struct FieldPair {
    int kind = 0;
    QString width;
    // The width as the decoder reads it, worked out once when the table is
    // parsed: the byte count of kinds 1 and 4 (0 for a width they do not
    // take) and the field width of kind 2 (never below 0).
    int size = 0;
};

// A field table as its text gives it: ";"-terminated numbers; a send table
// begins with the body length, a receive table is the pairs alone.
struct FieldTable {
    static FieldTable ParseSend(const QString& text);
    static FieldTable ParseReceive(const QString& text);

    bool IsEmpty() const { return text.isEmpty(); }

    QString text;
    int bodyLength = 0;  // send tables only
    QList<FieldPair> pairs;
};

}  // namespace korvath
