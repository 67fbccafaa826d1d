#include "platform/picture/PictureReader.h"

#include "platform/picture/JpegWork.h"
#include "platform/picture/PictureImage.h"
#include "platform/picture/PictureLoader.h"
#include "platform/picture/PngChunks.h"

#include <QBuffer>
#include <QIODevice>
#include <QImageReader>
#include <optional>
#include <string>
#include <vector>

namespace platform {
namespace {

QImage RefusedPicture(QString* why, const QString& reason) {
    if (why) *why = reason;
    return QImage();
}

// What the device holds from its place on: a buffer's own bytes where it is
// at its start, shared rather than copied (a skin picture may be 16 MiB).
QByteArray RemainingBytes(QIODevice& device) {
    auto* buffer = qobject_cast<QBuffer*>(&device);
    if (!buffer || !buffer->isReadable() || buffer->pos() != 0) return device.readAll();
    const QByteArray bytes = buffer->data();
    buffer->seek(bytes.size());
    return bytes;
}

QImage ReadGif(QIODevice& device, const PictureLimit& limit, QString* why) {
    const QByteArray bytes = RemainingBytes(device);
    std::string reason;
    const auto picture = LoadPictureFromBytes(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                              static_cast<size_t>(bytes.size()), limit, &reason);
    if (!picture) return RefusedPicture(why, QString::fromStdString(reason));
    return PictureImage(*picture, TransparentIndex::SeeThrough);
}

const uint8_t* PictureData(const QByteArray& bytes) { return reinterpret_cast<const uint8_t*>(bytes.constData()); }

uint32_t IconNumber(const QByteArray& bytes, qsizetype at) {
    const uint8_t* p = PictureData(bytes) + at;
    return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t{p[3]} << 24);
}

bool IsIcon(const QByteArray& bytes) {
    return bytes.size() >= 6 && bytes.startsWith(QByteArray("\0\0", 2)) && (bytes[2] == 1 || bytes[2] == 2) &&
           bytes[3] == 0;
}

// The bytes of an icon's first image when they are a PNG, which the icon
// reader hands to the PNG reader as they are; empty when they are not.
QByteArray IconPng(const QByteArray& bytes) {
    if (bytes.size() < 6 + 16 || (bytes[4] == 0 && bytes[5] == 0)) return QByteArray();
    const qsizetype size = IconNumber(bytes, 14);
    const qsizetype offset = IconNumber(bytes, 18);
    if (offset >= bytes.size()) return QByteArray();
    const QByteArray image = bytes.mid(offset, size);
    return image.startsWith("\x89PNG") ? image : QByteArray();
}

}  // namespace

QImage ReadPicture(QIODevice& device, const PictureLimit& limit, QString* why) {
    if (!device.isOpen() && !device.open(QIODevice::ReadOnly)) return RefusedPicture(why, device.errorString());
    // Whatever starts as a GIF is the loader's, in any letter case, so that
    // no GIF reaches Qt's reader.
    if (device.peek(3).toLower() == "gif") return ReadGif(device, limit, why);
    QByteArray bytes = RemainingBytes(device);
    // The format is found from the bytes, and Qt's reader is held to it:
    // each format it reads costs what its bytes and sides allow once its
    // stream is walked here.
    QByteArray format;
    if (IsIcon(bytes)) {
        format = "ico";
        if (const QByteArray png = IconPng(bytes); !png.isEmpty()) bytes = png;
    }
    // What goes to Qt's reader of a PNG or JPEG, which `bytes` then only
    // points at.
    std::optional<std::vector<uint8_t>> kept;
    const bool png = bytes.startsWith("\x89PNG");
    if (png || bytes.startsWith("\xFF\xD8\xFF")) {
        std::string reason;
        const auto length = static_cast<size_t>(bytes.size());
        kept = png ? PngPixelChunks(PictureData(bytes), length, limit, &reason)
                   : JpegDecodedSegments(PictureData(bytes), length, limit, &reason);
        if (!kept) return RefusedPicture(why, QString::fromStdString(reason));
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(kept->data()), static_cast<qsizetype>(kept->size()));
        format = png ? "png" : "jpeg";
    } else if (bytes.startsWith("BM")) {
        format = "bmp";
    } else if (format.isEmpty()) {
        return RefusedPicture(why, QStringLiteral("the bytes are not a GIF, PNG, JPEG, BMP or icon picture"));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, format);
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (!limit.Takes(size.width(), size.height())) {
        return RefusedPicture(why, size.isValid() ? QString::fromStdString(SidesRefusal(size.width(), size.height(), limit))
                                           : QStringLiteral("the picture states no size: ") + reader.errorString());
    }
    QImage image;
    if (!reader.read(&image)) return RefusedPicture(why, reader.errorString());
    return image;
}

}  // namespace platform
