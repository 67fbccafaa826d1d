#include "client/support/NumberText.h"

namespace korvath {
namespace {

// The number that starts at `begin` within [begin, end): a sign, digits, a
// fraction and, when read, an exponent. `end` is where it stops, `begin` when there is
// none. A sign with at most 15 digits and nothing else is read at once.
struct NumberScan {
    qsizetype end;
    bool plainInteger = false;
    int64_t integer = 0;
};

enum class Exponent { Read, Stop };

NumberScan ScanNumber(const QString& text, qsizetype begin, qsizetype end, Exponent exponent) {
    qsizetype i = begin;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < end && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) ++i;
        return i > from;
    };
    const bool negative = i < end && text.at(i) == QLatin1Char('-');
    if (i < end && (negative || text.at(i) == QLatin1Char('+'))) ++i;
    const qsizetype integerStart = i;
    bool any = digits();
    const qsizetype integerEnd = i;
    const bool fraction = i < end && text.at(i) == QLatin1Char('.');
    if (fraction) {
        ++i;
        any = digits() || any;
    }
    if (!any) return {begin};
    NumberScan scan{i};
    if (exponent == Exponent::Read && i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
        if (digits()) scan.end = i;
    }
    if (!fraction && scan.end == integerEnd && integerEnd - integerStart <= 15) {
        scan.plainInteger = true;
        for (qsizetype d = integerStart; d < integerEnd; ++d) {
            scan.integer = scan.integer * 10 + (text.at(d).unicode() - '0');
        }
        if (negative) scan.integer = -scan.integer;
    }
    return scan;
}

double ScannedValue(const QString& text, qsizetype begin, const NumberScan& scan) {
    if (scan.plainInteger) return static_cast<double>(scan.integer);
    bool ok = false;
    const double value = text.mid(begin, scan.end - begin).toDouble(&ok);
    // An overflow comes back as an infinity, which fits no target.
    return ok || std::isinf(value) ? value : 0;
}

double ReadLeading(const QString& text, Exponent exponent) {
    qsizetype begin = 0;
    while (begin < text.size() && (text.at(begin) == QLatin1Char(' ') || text.at(begin) == QLatin1Char('\t'))) {
        ++begin;
    }
    const NumberScan scan = ScanNumber(text, begin, text.size(), exponent);
    return scan.end == begin ? 0 : ScannedValue(text, begin, scan);
}

}  // namespace

double LeadingNumber(const QString& text) { return ReadLeading(text, Exponent::Read); }

double LeadingNumberWithoutExponent(const QString& text) { return ReadLeading(text, Exponent::Stop); }

std::optional<double> WholeNumber(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).isSpace()) ++begin;
    while (end > begin && text.at(end - 1).isSpace()) --end;
    const NumberScan scan = ScanNumber(text, begin, end, Exponent::Read);
    if (scan.end == begin || scan.end != end) return std::nullopt;
    return ScannedValue(text, begin, scan);
}

}  // namespace korvath
