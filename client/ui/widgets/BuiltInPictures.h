#pragma once

#include "client/ui/Picture.h"

namespace korvath {

// The list control's own pictures, painted from the skin palette, for the
// parts a window gives no skin picture: arrows 14 x 14, the track 14 x 193
// and the thumb 10 x 140.
enum class ListPart { UpArrow, DownArrow, Track, Thumb };
const Picture& BuiltInListPicture(ListPart part);

}  // namespace korvath
