#pragma once

#include "platform/picture/StreamPicture.h"

#include <QImage>

namespace platform {

// A decoded picture as an opaque image of its whole size, for a caller that
// shows it: index 0's colour where the image data drew nothing (filled at
// once), and the rows the data drew copied over it.
QImage PictureImage(const StreamPicture& picture);

}  // namespace platform
