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

// A width's text, `plain` its PlainNumber. The widths tables use are shared
// rather than made per pair: the table of a team's packet, a thousand pairs,
// then costs no text of its own per pair. Each is plain digits, so no other
// text is one of them.
QString Width(QStringView text, int plain) {
    static const QString kCommon[] = {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("8"),
                                      QStringLiteral("16"), QStringLiteral("32")};
    switch (plain) {
    case 1: return kCommon[0];
    case 2: return kCommon[1];
    case 4: return kCommon[2];
    case 8: return kCommon[3];
    case 16: return kCommon[4];
    case 32: return kCommon[5];
    default: return text.toString();
    }
}

// The width as the decoder reads it. The integer kinds take their width as
// the text "1", "2", "4" or "8", which only plain digits spell.
int DecodedSize(int kind, QStringView width, int plain) {
    switch (kind) {
    case kFieldKindInt: return plain == 1 || plain == 2 || plain == 4 || plain == 8 ? plain : 0;
    case kFieldKindPair: return plain == 1 || plain == 2 || plain == 4 ? plain : 0;
    case kFieldKindText: return plain >= 0 ? plain : qMax(width.toInt(), 0);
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
            pair.width = Width(widthItem, plainWidth);
            pair.size = DecodedSize(pair.kind, widthItem, plainWidth);
        }
        table.pairs.append(std::move(pair));
    }
    return table;
}

}  // namespace

FieldTable FieldTable::ParseSend(const QString& text) { return Parse(text, true); }

FieldTable FieldTable::ParseReceive(const QString& text) { return Parse(text, false); }

}  // namespace korvath
