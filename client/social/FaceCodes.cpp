#include "client/social/FaceCodes.h"

#include <algorithm>

namespace korvath {
namespace {

bool IsAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

QList<ChatPiece> SplitFaceCodes(const QString& line, int maxFaces) {
    QList<ChatPiece> pieces;
    QString text;
    int faces = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char('\\') && faces < maxFaces && i + 3 < line.size() && IsAsciiDigit(line[i + 1]) &&
            IsAsciiDigit(line[i + 2])) {
            const int n = line[i + 1].digitValue() * 10 + line[i + 2].digitValue();
            if (n >= 1 && n <= 79) {
                if (!text.isEmpty()) pieces.append({text, 0});
                text.clear();
                pieces.append({QString(), n});
                ++faces;
                i += 2;
                continue;
            }
        }
        text += line[i];
    }
    if (!text.isEmpty()) pieces.append({text, 0});
    return pieces;
}

QString FaceCode(int index) {
    const int n = index + 1;
    return n < 10 ? QStringLiteral("\\0%1").arg(n) : QStringLiteral("\\%1").arg(n);
}

std::optional<QString> InsertFaceCode(const QString& text, int start, int length, int index, int maxLength,
                                      int* caret) {
    const QString code = FaceCode(index);
    if (text.size() + code.size() > maxLength) return std::nullopt;
    start = std::clamp(start, 0, static_cast<int>(text.size()));
    length = std::clamp(length, 0, static_cast<int>(text.size()) - start);
    if (caret) *caret = start + static_cast<int>(code.size());
    return text.left(start) + code + text.mid(start + length);
}

}  // namespace korvath
