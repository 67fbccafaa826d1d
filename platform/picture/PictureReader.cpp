#include "platform/picture/PictureReader.h"

#include "platform/picture/PictureImage.h"
#include "platform/picture/PictureLoader.h"

#include <QIODevice>
#include <QImageReader>
#include <string>

namespace platform {
namespace {

QImage ReadGif(QIODevice& device, const PictureLimit& limit, QString* why) {
    const QByteArray bytes = device.readAll();
    std::string reason;
    const auto picture = LoadPictureFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size()), limit, &reason);
    if (!picture) {
        if (why) *why = QString::fromStdString(reason);
        return QImage();
    }
    return PictureImage(*picture, TransparentIndex::SeeThrough);
}

}  // namespace

QImage ReadPicture(QIODevice& device, const PictureLimit& limit, QString* why) {
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) {
        if (why) *why = device.errorString();
        return QImage();
    }
    // Whatever starts as a GIF is the loader's, in any letter case, so that
    // no GIF reaches Qt's reader.
    if (device.peek(3).toLower() == "gif") return ReadGif(device, limit, why);
    QImageReader reader(&device);
    const QSize size = reader.size();
    if (!limit.Takes(size.width(), size.height())) {
        if (why) {
            *why = size.isValid() ? QStringLiteral("a picture of %1 x %2 pixels is larger than this use takes (%3 x %4)")
                                        .arg(size.width())
                                        .arg(size.height())
                                        .arg(limit.maxWidth)
                                        .arg(limit.maxHeight)
                                  : QStringLiteral("the picture states no size: ") + reader.errorString();
        }
        return QImage();
    }
    QImage image;
    if (!reader.read(&image) && why) *why = reader.errorString();
    return image;
}

}  // namespace platform
