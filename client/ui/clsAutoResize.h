#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace korvath {

// Anything with a place and a size in pixels: a window or a control.
class LayoutObject {
public:
    virtual ~LayoutObject() = default;
    virtual int32_t Left() const = 0;
    virtual int32_t Top() const = 0;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    virtual void SetLeft(int32_t left) = 0;
    virtual void SetTop(int32_t top) = 0;
    virtual void SetWidth(int32_t width) = 0;
    virtual void SetHeight(int32_t height) = 0;
};

// One assignment: the control, its reference, the position type and the
// distance recorded when the assignment was made.
struct clsAutoResizeItem {
    std::shared_ptr<LayoutObject> oCTL;
    std::shared_ptr<LayoutObject> oREL;
    int32_t tPosType = 0;
    int32_t lValue = 0;
};

// Keeps controls at a fixed distance from the right or bottom edge of a
// reference, or at a fixed offset from another control: each assignment
// records its distance once and RefreshPositions applies them all again.
// Types: 0 left from the right edge, 1 top from the bottom edge, 2 width to
// the right edge, 3 height to the bottom edge (each applied only when the
// result is above 0), 4 left and 5 top as offsets from the reference's.
class clsAutoResize {
public:
    void AddAssignment(std::shared_ptr<LayoutObject> ctl, std::shared_ptr<LayoutObject> ctlRelative, int32_t tPosType);
    void RefreshPositions();
    const std::vector<clsAutoResizeItem>& Items() const { return items_; }

private:
    std::vector<clsAutoResizeItem> items_;
};

}  // namespace korvath
