#pragma once

#include "platform/picture/PictureLimits.h"

#include <QImage>
#include <QString>

class QIODevice;

namespace platform {

// The picture `device` holds, read only when the size its header states is
// within the use's `limit`: a larger one is refused before any row of it is
// decoded. A GIF is decoded by the program's own loader, which stops after
// the part the picture shows whatever its codes spell (Qt's reader would
// spell them all), and keeps its transparent index see-through; other
// formats by Qt's readers. A null image, and `why` when given, for a picture
// refused or one that does not read.
QImage ReadPicture(QIODevice& device, const PictureLimit& limit, QString* why = nullptr);

}  // namespace platform
