#pragma once

#include "client/ui/cls_Item.h"

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvath {

// One row of the list: the owner's key, the list's state fields and the
// cells in column order. The row shares its cells with whoever added them.
class cls_ListItem {
public:
    QString Key;  // set when the row is added and kept: the list finds rows by it
    bool Selected = false;
    int16_t DrawIndex = 0;  // screen slot of the last placement; -1 once taken off the screen

    void AddColumnItem(std::shared_ptr<cls_Item> item);
    // Room for `count` cells, added after.
    void ReserveColumns(size_t count) { cells_.reserve(count); }
    // Whether the cells are held by this row alone, all in one block (as a
    // list makes them): then nothing outside the row sees a change to them.
    bool CellsHeldAlone() const;
    // The cell at 0-based `index`, or none.
    std::shared_ptr<cls_Item> SubItem(int32_t index) const;
    // The same cell without taking a reference, for walks and writes that keep none.
    const cls_Item* Cell(int32_t index) const {
        return index < 0 || index >= static_cast<int32_t>(cells_.size()) ? nullptr : cells_[index].get();
    }
    cls_Item* Cell(int32_t index) {
        return index < 0 || index >= static_cast<int32_t>(cells_.size()) ? nullptr : cells_[index].get();
    }
    int16_t Count() const { return static_cast<int16_t>(cells_.size()); }

    // Write the size or the colour into every cell.
    void SetFontSize(float size);
    void SetForeColor(uint32_t colour);

private:
    std::vector<std::shared_ptr<cls_Item>> cells_;
};

}  // namespace korvath
