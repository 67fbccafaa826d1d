#include "client/net/FieldTable.h"

namespace korvath {
namespace {

// The leading decimal number of a text, 0 when there is none.
int LeadingNumber(QStringView text) {
    const QStringView trimmed = text.trimmed();
    qsizetype end = 0;
    if (end < trimmed.size() && (trimmed[end] == QLatin1Char('-') || trimmed[end] == QLatin1Char('+'))) ++end;
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    return trimmed.left(end).toInt();
}

// The widths tables use, shared rather than made per pair: the table of a
// team's packet, a thousand pairs, then costs no text of its own per pair.
QString Width(QStringView text) {
    static const QString kCommon[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"),
                                      QStringLiteral("16"), QStringLiteral("32")};
    for (const QString& width : kCommon) {
        if (width == text) return width;
    }
    return text.toString();
}

int DecodedSize(const FieldPair& pair) {
    const auto one = [&](const char* w) { return pair.width == QLatin1String(w); };
    switch (pair.kind) {
    case kFieldKindInt: return one("1") ? 1 : one("2") ? 2 : one("4") ? 4 : one("8") ? 8 : 0;
    case kFieldKindPair: return one("1") ? 1 : one("2") ? 2 : one("4") ? 4 : 0;
    case kFieldKindText: return qMax(pair.width.toInt(), 0);
    default: return 0;
    }
}

FieldTable Parse(const QString& text, bool withLength) {
    FieldTable table;
    table.text = text;
    QList<QStringView> items = QStringView(text).split(QLatin1Char(';'));
    if (!items.isEmpty() && items.last().isEmpty()) items.removeLast();
    qsizetype i = 0;
    if (withLength && !items.isEmpty()) table.bodyLength = LeadingNumber(items[i++]);
    table.pairs.reserve((items.size() - i + 1) / 2);
    for (; i < items.size(); i += 2) {
        FieldPair pair;
        pair.kind = LeadingNumber(items[i]);
        if (i + 1 < items.size()) pair.width = Width(items[i + 1]);
        pair.size = DecodedSize(pair);
        table.pairs.append(pair);
    }
    return table;
}

}  // namespace

FieldTable FieldTable::ParseSend(const QString& text) { return Parse(text, true); }

FieldTable FieldTable::ParseReceive(const QString& text) { return Parse(text, false); }

}  // namespace korvath
