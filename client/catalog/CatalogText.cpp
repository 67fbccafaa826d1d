#include "client/catalog/CatalogText.h"

#include "client/support/NumberText.h"

#include <QStringList>

namespace korvath {

int32_t IPToLong(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4) return 0;
    uint32_t value = 0;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        int32_t part = 0;
        if (!AssignWholeNumber(part, parts.at(i))) return 0;
        value |= (static_cast<uint32_t>(part) & 0xFFu) << (8 * i);
    }
    return static_cast<int32_t>(value);
}

QString MapCaption(const QString& mna) {
    QString caption = mna;
    caption.remove(QStringLiteral("DotA"));
    caption.remove(QStringLiteral(".w3x"));
    caption.replace(QLatin1Char('_'), QLatin1Char(' '));
    qsizetype first = 0;
    qsizetype last = caption.size();
    while (first < last && caption.at(first) == QLatin1Char(' ')) ++first;
    while (last > first && caption.at(last - 1) == QLatin1Char(' ')) --last;
    return caption.mid(first, last - first);
}

}  // namespace korvath
