#include "client/lobby/HostRowSlots.h"

#include <algorithm>
#include <limits>

namespace korvath {

void HostRowSlots::Forget() {
    known_ = false;
    slotOf_.clear();
    rowOf_.clear();
    moreRowsOf_.clear();
    currentOf_.clear();
    touched_.clear();
    isTouched_.clear();
    first_ = -1;
    inOrder_.clear();
    counts_.clear();
}

void HostRowSlots::StartOver(size_t rows) {
    Forget();
    slotOf_.reserve(static_cast<qsizetype>(rows));
    known_ = true;
}

void HostRowSlots::Record(const Row& row, int32_t slot) {
    slotOf_.insert(row.get(), slot);
    const auto at = static_cast<size_t>(slot);
    if (at >= rowOf_.size()) {
        rowOf_.resize(at + 1);
        currentOf_.resize(at + 1);
    }
    currentOf_[at] = row.get();
    if (rowOf_[at]) {
        moreRowsOf_.insert(slot, row);
    } else {
        rowOf_[at] = row;
    }
}

void HostRowSlots::Appended(const Row& row, int32_t slot) {
    const bool alone = static_cast<size_t>(slot) >= rowOf_.size() || !rowOf_[static_cast<size_t>(slot)];
    Record(row, slot);
    // Behind every row, from a slot above every slot in order, the row
    // stands where a rebuild puts it (the rows of a further page do): it is
    // in order, whatever wrote its slot before it was made; unless its slot
    // is the one whose row stood first, which a rebuild must take out.
    if (known_ && alone && slot != first_ && InOrderBefore(slot) == InOrderBefore(std::numeric_limits<int32_t>::max())) {
        if (static_cast<size_t>(slot) < isTouched_.size()) isTouched_[static_cast<size_t>(slot)] = false;
        SetInOrder(slot, true);
        return;
    }
    Touch(slot);
}

void HostRowSlots::Rewritten(const Row& row, int32_t slot) {
    const auto it = slotOf_.constFind(row.get());
    if (it == slotOf_.cend()) {
        // A row this does not know of: the list was changed behind its back.
        known_ = false;
        return;
    }
    // Written again from its own slot, the row stays where it stands.
    if (*it == slot) {
        currentOf_[static_cast<size_t>(slot)] = row.get();
        return;
    }
    Removed(row);
    Record(row, slot);
    Touch(slot);
}

void HostRowSlots::Removed(const Row& row) {
    const auto it = slotOf_.constFind(row.get());
    if (it == slotOf_.cend()) {
        known_ = false;
        return;
    }
    const int32_t slot = *it;
    slotOf_.erase(it);
    if (currentOf_[static_cast<size_t>(slot)] == row.get()) currentOf_[static_cast<size_t>(slot)] = nullptr;
    Row& own = rowOf_[static_cast<size_t>(slot)];
    if (own == row) {
        own = moreRowsOf_.take(slot);
    } else {
        moreRowsOf_.remove(slot, row);
    }
    Touch(slot);
}

void HostRowSlots::Written(int32_t slot) {
    if (static_cast<size_t>(slot) < currentOf_.size()) currentOf_[static_cast<size_t>(slot)] = nullptr;
    Touch(slot);
}

void HostRowSlots::Touch(int32_t slot) {
    if (slot < 0) return;
    const auto at = static_cast<size_t>(slot);
    if (at >= isTouched_.size()) isTouched_.resize(at + 1);
    if (isTouched_[at]) return;
    isTouched_[at] = true;
    touched_.push_back(slot);
}

std::vector<int32_t> HostRowSlots::TakeTouched(int32_t first) {
    if (first != first_) {
        Touch(first_);
        Touch(first);
    }
    // The first row stays only when its slot is first again and untouched.
    if (first_ >= 0 && static_cast<size_t>(first_) < isTouched_.size() && isTouched_[static_cast<size_t>(first_)])
        first_ = -1;
    // A slot found in order after it was touched is no longer touched, and
    // may have come back: each is taken once, if it still is.
    std::vector<int32_t> taken;
    for (const int32_t slot : touched_) {
        if (!isTouched_[static_cast<size_t>(slot)]) continue;
        isTouched_[static_cast<size_t>(slot)] = false;
        taken.push_back(slot);
    }
    touched_.clear();
    std::sort(taken.begin(), taken.end());
    return taken;
}

HostRowSlots::Taken HostRowSlots::TakeRowsOf(int32_t slot) {
    Taken taken;
    const auto at = static_cast<size_t>(slot);
    if (at < rowOf_.size() && rowOf_[at]) {
        taken.rows.push_back(std::move(rowOf_[at]));
        rowOf_[at] = nullptr;
        for (Row& more : moreRowsOf_.values(slot)) taken.rows.push_back(std::move(more));
        moreRowsOf_.remove(slot);
        for (const Row& row : taken.rows) {
            slotOf_.remove(row.get());
            if (row.get() == currentOf_[at]) taken.current = row;
        }
        currentOf_[at] = nullptr;
    }
    SetInOrder(slot, false);
    return taken;
}

int32_t HostRowSlots::InOrderBefore(int32_t slot) const {
    int32_t count = 0;
    for (auto i = std::min(static_cast<size_t>(std::max(slot, 0)), inOrder_.size()); i > 0; i -= i & (~i + 1))
        count += counts_[i];
    return count;
}

void HostRowSlots::Place(const Row& row, int32_t slot, bool first) {
    Record(row, slot);
    if (first) {
        first_ = slot;
    } else {
        SetInOrder(slot, true);
    }
}

void HostRowSlots::SetInOrder(int32_t slot, bool inOrder) {
    const auto at = static_cast<size_t>(slot);
    if (at >= inOrder_.size()) {
        if (!inOrder) return;
        // Grown to the next power of two, the tree counted anew from the marks.
        size_t size = std::max<size_t>(inOrder_.size(), 64);
        while (size <= at) size *= 2;
        inOrder_.resize(size);
        counts_.assign(size + 1, 0);
        for (size_t i = 1; i <= size; ++i) {
            counts_[i] += inOrder_[i - 1] ? 1 : 0;
            if (const size_t up = i + (i & (~i + 1)); up <= size) counts_[up] += counts_[i];
        }
    }
    if (inOrder_[at] == inOrder) return;
    inOrder_[at] = inOrder;
    for (size_t i = at + 1; i <= inOrder_.size(); i += i & (~i + 1)) counts_[i] += inOrder ? 1 : -1;
}

}  // namespace korvath
