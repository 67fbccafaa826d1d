#include "client/net/tables/TableRules.h"

#include "client/net/FieldCodec.h"

#include <optional>

namespace korvath {
namespace {

unsigned Byte(const QByteArray& body, int at) { return static_cast<unsigned char>(body[at]); }

// The count of a group; nullopt when a count byte lies beyond the array or a
// 16-bit count has a high byte of 128 or more.
std::optional<int> ReadCount(const QByteArray& body, const CountedGroup& group) {
    if (group.countOffset < 0 || group.countOffset + group.countWidth > body.size()) return std::nullopt;
    if (group.countWidth == 1) return static_cast<int>(Byte(body, group.countOffset));
    const unsigned high = Byte(body, group.countOffset + 1);
    if (high >= 128) return std::nullopt;
    return static_cast<int>(256 * high + Byte(body, group.countOffset));
}

std::optional<QString> Continue(const QString& head, const Continuation& next, const QByteArray& body) {
    QString table = head + next.pairs;
    if (next.group.countWidth == 0) return table;
    const std::optional<int> count = ReadCount(body, next.group);
    if (!count) return std::nullopt;
    return table + next.group.pairs.repeated(*count);
}

}  // namespace

MessageTables::SendRule OpenTextTable(int fixedBytes, const QString& pairs) {
    const qsizetype textField = FieldTable::ParseReceive(pairs).pairs.size() - 1;
    return [fixedBytes, pairs, textField](const QStringList& fields) {
        return QString::number(fixedBytes + AnsiByteLen(fields.value(textField))) + QLatin1Char(';') + pairs;
    };
}

MessageTables::ReceiveRule CountedTable(const QString& head, const CountedGroup& group) {
    return [head, next = Continuation{QString(), group}](const QByteArray& body) { return Continue(head, next, body); };
}

MessageTables::ReceiveRule ResultTable(const QString& head, const QList<int>& results, const Continuation& onResult,
                                       const Continuation& otherwise) {
    return [=](const QByteArray& body) -> std::optional<QString> {
        if (body.isEmpty()) return std::nullopt;
        const bool matched = results.contains(static_cast<int>(Byte(body, 0)));
        return Continue(head, matched ? onResult : otherwise, body);
    };
}

}  // namespace korvath
