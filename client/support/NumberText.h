#pragma once

#include <QString>
#include <cmath>
#include <limits>
#include <optional>

namespace korvath {

// The number a text starts with, as the shared records read numbers from
// attributes, lists and fields: leading blanks, a sign, digits, a fraction
// and an exponent; a text without a leading number reads 0.
double LeadingNumber(const QString& text);

// The same reading without the exponent, for places where a user types a
// plain decimal (list keys, short number boxes): "1e3" reads 1.
double LeadingNumberWithoutExponent(const QString& text);

// The whole text, blanks at both ends aside, as one number of the same form;
// absent when the text holds anything else.
std::optional<double> WholeNumber(const QString& text);

// A number rounded to an integer (halves to even); absent when it does not fit T.
template <typename T>
std::optional<T> RoundToFit(double value) {
    // The upper bound is the first value past the type, 2^digits, which a
    // double holds exactly; double(max) of a 64-bit type rounds up to it.
    const double rounded = std::nearbyint(value);
    const double pastMax = std::ldexp(1.0, std::numeric_limits<T>::digits);
    if (!(rounded >= static_cast<double>(std::numeric_limits<T>::min()) && rounded < pastMax)) {
        return std::nullopt;
    }
    return static_cast<T>(rounded);
}

// The leading number rounded to an integer (halves to even); absent when it
// does not fit T.
template <typename T>
std::optional<T> ReadNumber(const QString& text) {
    return RoundToFit<T>(LeadingNumber(text));
}

// Stores the number in `target` when it fits; otherwise leaves the target as
// it was and answers false.
template <typename T>
bool AssignNumber(T& target, const QString& text) {
    const std::optional<T> value = ReadNumber<T>(text);
    if (value) target = *value;
    return value.has_value();
}

// Stores the whole-text number in `target` when the text is one and it fits;
// otherwise leaves the target as it was and answers false.
template <typename T>
bool AssignWholeNumber(T& target, const QString& text) {
    const std::optional<double> number = WholeNumber(text);
    const std::optional<T> value = number ? RoundToFit<T>(*number) : std::nullopt;
    if (value) target = *value;
    return value.has_value();
}

}  // namespace korvath
