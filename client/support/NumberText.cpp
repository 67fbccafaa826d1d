#include "client/support/NumberText.h"

namespace korvath {

double LeadingNumber(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && (text.at(i) == QLatin1Char(' ') || text.at(i) == QLatin1Char('\t'))) ++i;
    const qsizetype start = i;
    const auto digits = [&] {
        const qsizetype from = i;
        while (i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9')) ++i;
        return i > from;
    };
    if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
    bool any = digits();
    if (i < text.size() && text.at(i) == QLatin1Char('.')) {
        ++i;
        any = digits() || any;
    }
    if (!any) return 0;
    qsizetype end = i;
    if (i < text.size() && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        ++i;
        if (i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'))) ++i;
        if (digits()) end = i;
    }
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    // An overflow comes back as an infinity, which fits no target.
    return ok || std::isinf(value) ? value : 0;
}

}  // namespace korvath
