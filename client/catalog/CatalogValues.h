#pragma once

#include "client/support/NumberText.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstring>
#include <limits>
#include <pugixml.hpp>
#include <string>

namespace korvath {

// Values of a catalogue file read straight from the parsed document's UTF-8
// text. A large catalogue holds tens of thousands of numbers: making a text
// for each before reading it cost more than parsing the file.

// True when `text[0 … length)` is one to nine decimal digits and nothing
// else; the field then takes the number if it fits, as the number rules would.
template <typename T>
bool StorePlainDigits(const char* text, std::size_t length, T& field) {
    if (length == 0 || length > 9) return false;
    int64_t value = 0;
    for (std::size_t k = 0; k < length; ++k) {
        if (text[k] < '0' || text[k] > '9') return false;
        value = value * 10 + (text[k] - '0');
    }
    if (value <= static_cast<int64_t>(std::numeric_limits<T>::max())) field = static_cast<T>(value);
    return true;
}

// The same for the whole of a NUL-terminated text, read in the one pass.
template <typename T>
bool StorePlainDigits(const char* text, T& field) {
    int64_t value = 0;
    std::size_t length = 0;
    for (; text[length] != '\0'; ++length) {
        if (length == 9 || text[length] < '0' || text[length] > '9') return false;
        value = value * 10 + (text[length] - '0');
    }
    if (length == 0) return false;
    if (value <= static_cast<int64_t>(std::numeric_limits<T>::max())) field = static_cast<T>(value);
    return true;
}

// "number": the number the text starts with (AssignNumber); "", as a
// missing attribute reads, is 0.
template <typename T>
void ReadNumberValue(const char* text, std::size_t length, T& field) {
    if (length == 0) {
        field = 0;
    } else if (!StorePlainDigits(text, length, field)) {
        AssignNumber(field, QString::fromUtf8(text, static_cast<qsizetype>(length)));
    }
}
template <typename T>
void ReadNumberValue(const char* text, T& field) {
    if (*text == '\0') {
        field = 0;
    } else if (!StorePlainDigits(text, field)) {
        AssignNumber(field, QString::fromUtf8(text));
    }
}

// "whole number": the whole text must be a number (AssignWholeNumber); ""
// is none and leaves the field as it was.
template <typename T>
void ReadWholeValue(const char* text, T& field) {
    if (*text != '\0' && !StorePlainDigits(text, field)) AssignWholeNumber(field, QString::fromUtf8(text));
}

// Whether two NUL-terminated texts are the same, compared letter by letter in
// place: attribute names and repeated values are a few letters long, and a
// catalogue compares hundreds of thousands of them, each cheaper than a call.
inline bool SameText(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// One text made once for as long as the same bytes come again, and shared
// by every record that holds it instead of a copy in each. A missing value
// ("") comes between the others so often (a room without a name between two
// named ones) that it keeps a text of its own. The bytes are measured once
// and compared whole: values that change every time (a download address
// per map) share long beginnings, which a letter-by-letter walk pays for.
class RepeatedText {
public:
    const QString& Of(const char* bytes) {
        const std::size_t length = std::strlen(bytes);
        Last& last = length == 0 ? empty_ : last_;
        if (!last.made || last.bytes.size() != length || std::memcmp(last.bytes.data(), bytes, length) != 0) {
            last.bytes.assign(bytes, length);
            last.text = QString::fromUtf8(QByteArrayView(bytes, static_cast<qsizetype>(length)));
            last.made = true;
        }
        return last.text;
    }

private:
    struct Last {
        std::string bytes;
        QString text;
        bool made = false;
    };
    Last empty_;
    Last last_;
};

// All text inside an element, descendants included, as UTF-8: the one text
// child's own bytes for the usual element, `spill` for any other.
const char* ElementText(pugi::xml_node element, QByteArray& spill);

}  // namespace korvath
