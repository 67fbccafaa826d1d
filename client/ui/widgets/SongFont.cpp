#include "client/ui/widgets/SongFont.h"

#include <QStringList>

namespace korvath {

QFont SongFont(qreal points) {
    QFont font(QStringLiteral("宋体"));
    font.setFamilies({QStringLiteral("宋体"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(points);
    return font;
}

}  // namespace korvath
