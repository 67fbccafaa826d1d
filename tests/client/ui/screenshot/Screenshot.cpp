#include "Screenshot.h"

#include "LookCheck.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace korvath::test {

QString ScreenshotFolder() { return QStringLiteral(KORVATH_SCREENSHOT_DIR); }

QImage ShapedShot(QWidget& widget) {
    widget.ensurePolished();
    const QImage image = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const QRegion mask = widget.mask();
    if (mask.isEmpty()) return image;
    QImage shaped(image.size(), QImage::Format_ARGB32);
    shaped.fill(Qt::transparent);
    QPainter painter(&shaped);
    painter.setClipRegion(mask);
    painter.drawImage(0, 0, image);
    painter.end();
    return shaped;
}

QString SaveScreenshot(QWidget& widget, const QString& name) {
    if (!QDir().mkpath(ScreenshotFolder())) return QString();
    widget.ensurePolished();
    for (const QString& fault : OverlappingControls(widget)) ADD_FAILURE() << name.toStdString() << ": " << fault.toStdString();
    const QImage image = ShapedShot(widget);
    const QString file = ScreenshotFolder() + QLatin1Char('/') + name + QStringLiteral(".png");
    return image.save(file) ? file : QString();
}

}  // namespace korvath::test
