#include "Screenshot.h"

#include "LookCheck.h"

#include <gtest/gtest.h>

#include <QBitmap>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

#include <unistd.h>

namespace korvath::test {

QString ScreenshotFolder() {
    // An account that may only read the build (a run as another user) saves
    // to a folder of its own under the temporary folder instead.
    static const QString folder = [] {
        const QString build = QStringLiteral(KORVATH_SCREENSHOT_DIR);
        if (QDir().mkpath(build) && QFileInfo(build).isWritable()) return build;
        const QString own = QDir::temp().filePath(QStringLiteral("korvath-screenshots-%1").arg(::geteuid()));
        QDir().mkpath(own);
        return own;
    }();
    return folder;
}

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
