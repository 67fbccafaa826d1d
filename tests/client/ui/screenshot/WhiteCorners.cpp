#include "WhiteCorners.h"

#include "Screenshot.h"

#include <QImage>
#include <QWidget>
#include <algorithm>

namespace korvath::test {
namespace {

// Every colour channel this bright or brighter: white, or white smoothed
// into the dark window colours far enough to read as a pale arc.
constexpr int kPale = 0xA0;

}  // namespace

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

std::string PaleCorners(QWidget& window, int reach) {
    const QImage shot = ShapedShot(window);
    const QString name = window.objectName().isEmpty() ? QLatin1String(window.metaObject()->className()) : window.objectName();
    const int w = shot.width();
    const int h = shot.height();
    const struct {
        const char* name;
        int x, y, dx, dy;
    } corners[] = {{"top left", 0, 0, 1, 1}, {"top right", w - 1, 0, -1, 1}, {"bottom left", 0, h - 1, 1, -1},
                   {"bottom right", w - 1, h - 1, -1, -1}};
    QStringList pale;
    for (const auto& c : corners) {
        int count = 0;
        for (int j = 0; j < reach; ++j) {
            for (int i = 0; i + j < reach; ++i) {
                const QPoint at(c.x + c.dx * i, c.y + c.dy * j);
                if (!shot.rect().contains(at)) continue;
                const QRgb pixel = shot.pixel(at);
                if (qAlpha(pixel) > 0 && std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)}) >= kPale) ++count;
            }
        }
        if (count) pale << QStringLiteral("%1: %2 pale pixels at its %3 corner").arg(name).arg(count).arg(QLatin1String(c.name));
    }
    return pale.join(QLatin1Char('\n')).toStdString();
}

}  // namespace korvath::test
