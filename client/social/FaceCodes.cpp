#include "client/social/FaceCodes.h"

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

}  // namespace korvath
