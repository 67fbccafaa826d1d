#pragma once

#include "client/ui/Picture.h"

class QWidget;

namespace korvath {

// Cuts the skin's see-through colour (pure white) out of a panel or picture
// control that shows `picture` at its top left corner, the way a skinned
// window takes its region, so that the rounded corners of its ground show
// what lies behind it. No picture gives the widget its whole rectangle back.
void ShapeToPicture(QWidget& widget, const Picture& picture);

}  // namespace korvath
