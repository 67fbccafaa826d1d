#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace korvath {

// A piece of a chat line: text, or face `face` (1 to 79).
struct ChatPiece {
    QString text;
    int face = 0;
    bool operator==(const ChatPiece& other) const = default;
};

// A chat line cut at its face codes: a backslash and two ASCII digits "01" to
// "79" with at least one more character after them stand for that face, at
// most `maxFaces` of them from the left; every other backslash, a code that
// ends the line and the codes past the last face shown stay text. (The room
// chat send appends a blank to a line with a backslash, so a code typed last
// still shows.)
QList<ChatPiece> SplitFaceCodes(const QString& line, int maxFaces = 3);

// The code that face image `index` (0 to 78) of the picker inserts: "\01"
// for index 0 ... "\79".
QString FaceCode(int index);

// The input after face image `index` (0 to 78) of the picker replaced the
// selection [start, start + length) of `text`; none when the line would pass
// `maxLength`. `caret` gets the place after the code.
std::optional<QString> InsertFaceCode(const QString& text, int start, int length, int index, int maxLength,
                                      int* caret);

}  // namespace korvath
