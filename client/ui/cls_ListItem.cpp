#include "client/ui/cls_ListItem.h"

namespace korvath {

void cls_ListItem::AddColumnItem(std::shared_ptr<cls_Item> item) { cells_.push_back(std::move(item)); }

bool cls_ListItem::CellsHeldAlone() const {
    if (cells_.empty()) return true;
    const std::shared_ptr<cls_Item>& first = cells_.front();
    for (const auto& cell : cells_) {
        if (!cell || cell.owner_before(first) || first.owner_before(cell)) return false;
    }
    return first.use_count() == static_cast<long>(cells_.size());
}

std::shared_ptr<cls_Item> cls_ListItem::SubItem(int32_t index) const {
    if (index < 0 || index >= static_cast<int32_t>(cells_.size())) return nullptr;
    return cells_[index];
}

void cls_ListItem::SetFontSize(float size) {
    for (const auto& cell : cells_) {
        if (cell) cell->FontSize = size;
    }
}

void cls_ListItem::SetForeColor(uint32_t colour) {
    for (const auto& cell : cells_) {
        if (cell) cell->ForeColor = colour;
    }
}

}  // namespace korvath
