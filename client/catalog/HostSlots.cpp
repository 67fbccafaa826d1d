#include "client/catalog/HostSlots.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace korvath {

HostSlots::HostSlots(QList<HostRecord> records) : slots_(std::move(records)), rebuild_(true) {}

HostRecord& HostSlots::operator[](qsizetype i) {
    Changed(i);
    return slots_[i];
}

void HostSlots::resize(qsizetype count) {
    // Slots that go, and slots that come, change what the index holds.
    for (qsizetype i = std::min(count, slots_.size()); i < std::max(count, slots_.size()); ++i) Changed(i);
    slots_.resize(count);
}

void HostSlots::append(const HostRecord& record) {
    Changed(slots_.size());
    slots_.append(record);
}

HostSlots::iterator HostSlots::begin() {
    ChangedAll();
    return slots_.begin();
}

HostSlots::iterator HostSlots::end() {
    ChangedAll();
    return slots_.end();
}

int32_t HostSlots::FirstWithId(uint16_t hostId, qsizetype limit) const {
    Settle();
    const int32_t slot = firstWithId_[hostId];
    return slot >= 0 && slot < limit ? slot : -1;
}

int32_t HostSlots::FirstFree(qsizetype limit) const {
    Settle();
    const int32_t slot = free_.First();
    return slot >= 0 && slot < limit ? slot : -1;
}

int32_t HostSlots::FirstWithSide(const QString& name, qsizetype limit) const {
    Settle();
    int32_t slot = -1;
    if (name.isEmpty()) {
        slot = emptySide_.First();
    } else if (const auto it = sides_.constFind(name); it != sides_.cend()) {
        slot = *it->begin();
    }
    return slot >= 0 && slot < limit ? slot : -1;
}

HostSlots::Written HostSlots::TakeWritten() {
    Written taken{written_.all, std::move(written_.numbers)};
    written_.numbers.clear();
    if (written_.all) written_.marked.clear();
    for (const int32_t slot : taken.numbers) written_.marked[static_cast<size_t>(slot)] = false;
    written_.all = false;
    return taken;
}

HostSlots::Journal& HostSlots::Journal::operator=(const Journal&) {
    MarkAll();
    return *this;
}

void HostSlots::Journal::Mark(qsizetype i) {
    if (all) return;
    const auto at = static_cast<size_t>(i);
    if (at >= marked.size()) marked.resize(at + 1);
    if (marked[at]) return;
    marked[at] = true;
    numbers.push_back(static_cast<int32_t>(i));
}

void HostSlots::Journal::MarkAll() {
    all = true;
    std::vector<int32_t>().swap(numbers);
    std::vector<bool>().swap(marked);
}

void HostSlots::AddId(uint16_t hostId, int32_t slot) const {
    int32_t& first = firstWithId_[hostId];
    if (first < 0) {
        first = slot;
        return;
    }
    std::set<int32_t>& shared = sharedIds_[hostId];
    if (shared.empty()) shared.insert(first);
    shared.insert(slot);
    first = *shared.begin();
}

void HostSlots::RemoveId(uint16_t hostId, int32_t slot) const {
    const auto it = sharedIds_.find(hostId);
    if (it == sharedIds_.end()) {
        firstWithId_[hostId] = -1;
        return;
    }
    it->erase(slot);
    firstWithId_[hostId] = *it->begin();
    if (it->size() == 1) sharedIds_.erase(it);
}

void HostSlots::Hold(const Indexed& held, int32_t slot) const {
    if (held.free) {
        free_.Insert(slot);
        return;
    }
    for (const QString& side : {held.side1, held.side2}) {
        if (side.isEmpty()) {
            emptySide_.Insert(slot);
        } else {
            sides_[side].insert(slot);
        }
    }
}

void HostSlots::Unhold(const Indexed& held, int32_t slot) const {
    if (held.free) {
        free_.Erase(slot);
        return;
    }
    for (const QString& side : {held.side1, held.side2}) {
        if (side.isEmpty()) {
            emptySide_.Erase(slot);
            continue;
        }
        const auto it = sides_.find(side);
        if (it == sides_.end()) continue;
        it->erase(slot);
        if (it->empty()) sides_.erase(it);
    }
}

void HostSlots::Reindex(int32_t slot, int32_t count) const {
    const auto at = static_cast<size_t>(slot);
    if (slot >= count) {
        if (at >= indexed_.size() || !indexed_[at].taken) return;
        RemoveId(indexed_[at].hostId, slot);
        Unhold(indexed_[at], slot);
        indexed_[at] = {};
        return;
    }
    if (at >= indexed_.size()) indexed_.resize(at + 1);
    Indexed& held = indexed_[at];
    const HostRecord& record = slots_[slot];
    const Indexed now{true, record.hostId, record.inUse == 0, record.teamName1, record.teamName2};
    if (!held.taken) {
        AddId(now.hostId, slot);
        Hold(now, slot);
    } else {
        if (held.hostId != now.hostId) {
            RemoveId(held.hostId, slot);
            AddId(now.hostId, slot);
        }
        // A host deleted or revived changes its free bit and whether its sides count.
        if (held.free != now.free || held.side1 != now.side1 || held.side2 != now.side2) {
            Unhold(held, slot);
            Hold(now, slot);
        }
    }
    held = now;
}

void HostSlots::Settle() const {
    if (firstWithId_.empty()) firstWithId_.assign(size_t{1} << 16, -1);
    const auto count = static_cast<int32_t>(slots_.size());
    if (rebuild_) {
        rebuild_ = false;
        changed_.clear();
        // What the index held is forgotten by the ids it held, not by a fill of every id.
        for (const Indexed& held : indexed_)
            if (held.taken) firstWithId_[held.hostId] = -1;
        sharedIds_.clear();
        free_.Clear();
        emptySide_.Clear();
        sides_.clear();
        indexed_.assign(static_cast<size_t>(count), {});
        for (int32_t slot = 0; slot < count; ++slot) Reindex(slot, count);
        return;
    }
    if (changed_.empty()) return;
    for (const int32_t slot : changed_) Reindex(slot, count);
    changed_.clear();
    // Slots past the end went with a shrink; each was marked as it went.
    if (indexed_.size() > static_cast<size_t>(count)) indexed_.resize(static_cast<size_t>(count));
}

}  // namespace korvath
