#include "WhiteCorners.h"

#include <QImage>
#include <QWidget>

namespace korvath::test {

QStringList WhiteCorners(QWidget& window, const QList<QWidget*>& shapes) {
    const QImage shot = window.grab().toImage();
    QStringList white;
    for (QWidget* shape : shapes) {
        const QRect r = shape->rect();
        for (const QPoint corner : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) {
            const QPoint at = shape == &window ? corner : shape->mapTo(&window, corner);
            if ((shot.pixel(at) & 0xFFFFFFu) != 0xFFFFFFu) continue;
            const QString name = shape->objectName().isEmpty() ? QLatin1String(shape->metaObject()->className())
                                                               : shape->objectName();
            white << QStringLiteral("%1 white at (%2, %3)").arg(name).arg(corner.x()).arg(corner.y());
        }
    }
    return white;
}

}  // namespace korvath::test
