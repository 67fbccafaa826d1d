#pragma once

#include "platform/picture/PictureLimits.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace platform {

// The picture `device` holds, read only when the size its header states is
// within the use's `limit`: a larger one is refused before any row of it is
// decoded. The format is found from the bytes, whatever the file's name. A
// GIF is decoded by the program's own loader, which stops after the part the
// picture shows whatever its codes spell (Qt's reader would spell them all),
// and keeps its transparent index see-through. PNG, JPEG, BMP and icons go
// to Qt's readers, each held to that format, and only after their streams
// are walked: a PNG goes with only the chunks of its pixels and only when its
// image data inflates to no more than its rows (an icon whose image is a PNG
// is that PNG), a JPEG without its comments and the application data that
// changes no pixel, and only when its scans read no more than a picture of
// its sides needs (JpegWork.h). Other formats are refused. A null image, and
// `why` when given, for a picture refused or one that does not read.
QImage ReadPicture(QIODevice& device, const PictureLimit& limit, QString* why = nullptr);

}  // namespace platform
