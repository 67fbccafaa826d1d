#include "client/social/NumberBoxFilter.h"

namespace korvath {
namespace {

bool IsSign(QChar c) { return c == QLatin1Char('+') || c == QLatin1Char('-'); }

// The length of the longest prefix made only of what a number may hold
// there, and whether that prefix holds a digit.
std::pair<qsizetype, bool> NumberRun(const QString& text) {
    bool digit = false;
    bool point = false;
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digit = true;
        else if (c == QLatin1Char('.') && !point) point = true;
        else if (!(i == 0 && IsSign(c))) break;
    }
    return {i, digit};
}

}  // namespace

bool ReadsAsNumber(const QString& text) {
    const auto [run, digit] = NumberRun(text);
    return run == text.size() && digit;
}

BoxText FilterNumberBox(BoxText box) {
    if (box.text.isEmpty() || ReadsAsNumber(box.text)) return box;
    // Taking the last character off again and again ends at the longest
    // prefix that reads as a number: every longer prefix holds a character
    // no number may hold there, and a prefix without a digit never reads as
    // one, nor does any shorter one.
    const auto [run, digit] = NumberRun(box.text);
    box.text.truncate(digit ? run : 0);
    box.caret = static_cast<int>(box.text.size());
    return box;
}

}  // namespace korvath
