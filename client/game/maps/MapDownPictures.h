#pragma once

#include "client/ui/Picture.h"

namespace korvath {

// The pictures the map download window carries with it, painted by the skin
// generator's painter from the skin palette: no skin file is read for them.
struct MapDownPictures {
    Picture background;          // 350 x 189: the title and the empty trough
    Picture bar;                 // the progress bar, stretched to its width
    Picture normal[4], hover[4]; // "下载", "取消", "X", "确定"
};

// Painted once, on the first call.
const MapDownPictures& MapDownWindowPictures();

}  // namespace korvath
