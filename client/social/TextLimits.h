#pragma once

#include <QString>
#include <cstdint>

namespace korvath {

// A text's length in bytes as the chat servers count it: one per character
// of one byte in the GBK code page, two per double-byte character.
int32_t strLen(const QString& text);
// The same count, for callers that take it unguarded.
int32_t StrByteLen(const QString& text);

// A text box's text and caret (characters before the caret).
struct BoxText {
    QString text;
    int caret = 0;
};

// What CheckTextLenIsOk leaves in a box over `limit` bytes: the character
// just before the caret is removed, again and again, until the text fits; a
// one-character text over the limit is emptied. With the caret at the start
// nothing can be removed and the text stays. A text within the limit stays
// as it is. `byteLength` counts a text's bytes the way the box's field does.
BoxText CutToByteLimit(BoxText box, int32_t limit, int32_t (*byteLength)(const QString&) = strLen);

}  // namespace korvath
