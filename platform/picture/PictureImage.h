#pragma once

#include "platform/picture/StreamPicture.h"

#include <QImage>

namespace platform {

// What becomes of the index a stream names transparent: painted in its
// colour (a picture shown whole on a ground of its own, as a head is) or
// left see-through, so that what lies beneath shows (a skin picture painted
// over a window).
enum class TransparentIndex { Painted, SeeThrough };

// A decoded picture as an image of its whole size, for a caller that shows
// it: index 0 where the image data drew nothing (filled at once), and the
// rows the data drew copied over it. Opaque unless the stream names a
// transparent index and `transparent` leaves it see-through.
QImage PictureImage(const StreamPicture& picture, TransparentIndex transparent = TransparentIndex::Painted);

}  // namespace platform
