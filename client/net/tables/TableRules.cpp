#include "client/net/tables/TableRules.h"

#include "client/net/FieldCodec.h"
#include "client/net/FieldTable.h"

#include <optional>

namespace korvath {
namespace {

unsigned Byte(const QByteArray& body, int at) { return static_cast<unsigned char>(body[at]); }

// Body bytes of a group of fixed fields; 0 when it holds an open text.
int GroupBytes(const QString& pairs) {
    int bytes = 0;
    for (const FieldPair& pair : FieldTable::ParseReceive(pairs).pairs) {
        const int width = pair.width.toInt();
        switch (pair.kind) {
        case kFieldKindInt: bytes += QList<int>{1, 2, 4, 8}.contains(width) ? width : 0; break;
        case kFieldKindPair: bytes += QList<int>{1, 2, 4}.contains(width) ? width : 0; break;
        case kFieldKindText: bytes += qMax(width, 0); break;
        case kFieldKindIP: bytes += 4; break;
        case kFieldKindZText: return 0;
        default: break;
        }
    }
    return bytes;
}

std::optional<QString> Continue(const QString& head, const Continuation& next, const QByteArray& body) {
    const QString table = head + next.pairs;
    if (next.group.countWidth == 0) return table;
    const std::optional<QString> groups = RepeatGroup(body, next.group);
    if (!groups) return std::nullopt;
    return table + *groups;
}

std::optional<int> FieldNumber(const QStringList& fields, int field) {
    bool ok = false;
    const int value = fields.value(field).trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

}  // namespace

std::optional<int> ReadCount(const QByteArray& body, const CountedGroup& group) {
    if (group.countOffset < 0 || group.countOffset + group.countWidth > body.size()) return std::nullopt;
    if (group.countWidth == 1) return static_cast<int>(Byte(body, group.countOffset));
    const unsigned high = Byte(body, group.countOffset + 1);
    if (high >= 128) return std::nullopt;
    return static_cast<int>(256 * high + Byte(body, group.countOffset));
}

std::optional<QString> RepeatGroup(const QByteArray& body, const CountedGroup& group) {
    std::optional<int> count = ReadCount(body, group);
    if (!count) return std::nullopt;
    // The decode fails at the first group that starts past the array, so a
    // count of thousands in a short body needs no table that long.
    const int groupBytes = GroupBytes(group.pairs);
    if (groupBytes > 0) *count = qMin(*count, static_cast<int>(body.size()) / groupBytes + 2);
    return group.pairs.repeated(*count);
}

MessageTables::SendRule OpenTextTable(int fixedBytes, const QString& pairs) {
    const qsizetype textField = FieldTable::ParseReceive(pairs).pairs.size() - 1;
    return [fixedBytes, pairs, textField](const QStringList& fields) {
        return QString::number(fixedBytes + AnsiByteLen(fields.value(textField))) + QLatin1Char(';') + pairs;
    };
}

MessageTables::SendRule RepeatedSendTable(int headBytes, const QString& head, int countField, const QString& group,
                                          int groupBytes) {
    return [=](const QStringList& fields) {
        const int entries = qMax(FieldNumber(fields, countField).value_or(0), 0);
        return QString::number(headBytes + groupBytes * entries) + QLatin1Char(';') + head + group.repeated(entries);
    };
}

MessageTables::ReceiveRule CountedTable(const QString& head, const CountedGroup& group) {
    return [head, next = Continuation{QString(), group}](const QByteArray& body) { return Continue(head, next, body); };
}

MessageTables::ReceiveRule ResultTable(const QString& head, const QList<int>& results, const Continuation& onResult,
                                       const Continuation& otherwise) {
    return CodeTable(head, 0, results, onResult, otherwise);
}

MessageTables::ReceiveRule CodeTable(const QString& head, int codeOffset, const QList<int>& codes,
                                     const Continuation& onCode, const Continuation& otherwise) {
    return [=](const QByteArray& body) -> std::optional<QString> {
        if (codeOffset < 0 || codeOffset >= body.size()) return std::nullopt;
        const bool matched = codes.contains(static_cast<int>(Byte(body, codeOffset)));
        return Continue(head, matched ? onCode : otherwise, body);
    };
}

}  // namespace korvath
