#include "client/ui/clsAutoResize.h"

namespace korvath {

void clsAutoResize::AddAssignment(std::shared_ptr<LayoutObject> ctl, std::shared_ptr<LayoutObject> ctlRelative,
                                  int32_t tPosType) {
    clsAutoResizeItem item{std::move(ctl), std::move(ctlRelative), tPosType, 0};
    if (!item.oCTL || !item.oREL) return;
    const LayoutObject& c = *item.oCTL;
    const LayoutObject& r = *item.oREL;
    switch (tPosType) {
        case 0: item.lValue = r.Width() - c.Left(); break;
        case 1: item.lValue = r.Height() - c.Top(); break;
        case 2: item.lValue = r.Width() - (c.Width() + c.Left()); break;
        case 3: item.lValue = r.Height() - (c.Height() + c.Top()); break;
        case 4: item.lValue = c.Left() - r.Left(); break;
        case 5: item.lValue = c.Top() - r.Top(); break;
        default: break;
    }
    items_.push_back(std::move(item));
}

void clsAutoResize::RefreshPositions() {
    for (const clsAutoResizeItem& item : items_) {
        LayoutObject& c = *item.oCTL;
        const LayoutObject& r = *item.oREL;
        int32_t value = 0;
        switch (item.tPosType) {
            case 0:
                if ((value = r.Width() - item.lValue) > 0) c.SetLeft(value);
                break;
            case 1:
                if ((value = r.Height() - item.lValue) > 0) c.SetTop(value);
                break;
            case 2:
                if ((value = r.Width() - c.Left() - item.lValue) > 0) c.SetWidth(value);
                break;
            case 3:
                if ((value = r.Height() - c.Top() - item.lValue) > 0) c.SetHeight(value);
                break;
            case 4: c.SetLeft(r.Left() + item.lValue); break;
            case 5: c.SetTop(r.Top() + item.lValue); break;
            default: break;
        }
    }
}

}  // namespace korvath
