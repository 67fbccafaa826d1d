#pragma once

#include "client/ui/clsAutoResize.h"

#include <memory>

class QWidget;

namespace korvath {

// A window or control for the layout helper; a widget that is gone reads as
// zero and ignores changes.
std::shared_ptr<LayoutObject> LayoutOf(QWidget* widget);

}  // namespace korvath
