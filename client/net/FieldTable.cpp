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
const QString& CommonWidth(int index) {
    static const QString kCommon[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"),
                                      QStringLiteral("16"), QStringLiteral("32")};
    return kCommon[index];
}
constexpr int kCommonWidths = 6;

QString Width(QStringView text) {
    for (int i = 0; i < kCommonWidths; ++i) {
        if (CommonWidth(i) == text) return CommonWidth(i);
    }
    return text.toString();
}

// The same for a width written as plain digits, known by its number.
QString PlainWidth(QStringView text, int number) {
    switch (number) {
    case 1: return CommonWidth(0);
    case 2: return CommonWidth(1);
    case 4: return CommonWidth(2);
    case 8: return CommonWidth(3);
    case 16: return CommonWidth(4);
    case 32: return CommonWidth(5);
    default: return text.toString();
    }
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

// The number of an item written as plain digits, without a sign, blanks or a
// leading zero, of at most nine digits: the form every table of the catalogue
// uses, read here without the general reading's cost, which a table built
// per message of a thousand pairs would pay per pair. -1 for any other item.
int PlainNumber(QStringView item) {
    if (item.isEmpty() || item.size() > 9 || (item.size() > 1 && item[0] == QLatin1Char('0'))) return -1;
    int value = 0;
    for (const QChar c : item) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

// What DecodedSize gives for a width written as plain digits.
int PlainDecodedSize(int kind, int width) {
    switch (kind) {
    case kFieldKindInt: return width == 1 || width == 2 || width == 4 || width == 8 ? width : 0;
    case kFieldKindPair: return width == 1 || width == 2 || width == 4 ? width : 0;
    case kFieldKindText: return width;
    default: return 0;
    }
}

// The ";"-separated items of a text one after the other; a last item left
// empty by a closing ";" is not one.
class Items {
public:
    explicit Items(QStringView text) : text_(text) {
        count_ = text.count(QLatin1Char(';')) + 1;
        if (text.isEmpty() || text.endsWith(QLatin1Char(';'))) --count_;
    }

    qsizetype Left() const { return count_ - taken_; }

    QStringView Next() {
        ++taken_;
        qsizetype end = text_.indexOf(QLatin1Char(';'), from_);
        if (end < 0) end = text_.size();
        const QStringView item = text_.sliced(from_, end - from_);
        from_ = end + 1;
        return item;
    }

private:
    QStringView text_;
    qsizetype count_ = 0;
    qsizetype taken_ = 0;
    qsizetype from_ = 0;
};

FieldTable Parse(const QString& text, bool withLength) {
    FieldTable table;
    table.text = text;
    Items items(text);
    if (withLength && items.Left() > 0) table.bodyLength = LeadingNumber(items.Next());
    table.pairs.reserve((items.Left() + 1) / 2);
    while (items.Left() > 0) {
        FieldPair pair;
        const QStringView kindItem = items.Next();
        const int plainKind = PlainNumber(kindItem);
        pair.kind = plainKind >= 0 ? plainKind : LeadingNumber(kindItem);
        if (items.Left() > 0) {
            const QStringView widthItem = items.Next();
            const int plainWidth = PlainNumber(widthItem);
            if (plainWidth >= 0) {
                pair.width = PlainWidth(widthItem, plainWidth);
                pair.size = PlainDecodedSize(pair.kind, plainWidth);
            } else {
                pair.width = Width(widthItem);
                pair.size = DecodedSize(pair);
            }
        }
        table.pairs.append(std::move(pair));
    }
    return table;
}

}  // namespace

FieldTable FieldTable::ParseSend(const QString& text) { return Parse(text, true); }

FieldTable FieldTable::ParseReceive(const QString& text) { return Parse(text, false); }

}  // namespace korvath
