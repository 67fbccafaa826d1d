#pragma once

#include <memory>

class QImage;

namespace korvath {

// A picture of the skin as windows and controls share it: the picture cache
// hands out one object per file and every holder keeps a reference to it.
// The logic of the kit only passes pictures along and asks a surface for
// their size, so it never needs the image type itself.
using Picture = std::shared_ptr<const QImage>;

}  // namespace korvath
