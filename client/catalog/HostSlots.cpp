#include "client/catalog/HostSlots.h"

#include <algorithm>
#include <cstddef>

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
    const auto it = byId_.lower_bound({hostId, 0});
    return it != byId_.end() && it->first == hostId && it->second < limit ? it->second : -1;
}

int32_t HostSlots::FirstFree(qsizetype limit) const {
    Settle();
    return !free_.empty() && *free_.begin() < limit ? *free_.begin() : -1;
}

int32_t HostSlots::FirstWithSide(const QString& name, qsizetype limit) const {
    Settle();
    const auto it = sides_.constFind(name);
    return it != sides_.cend() && *it->begin() < limit ? *it->begin() : -1;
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

void HostSlots::Drop(int32_t slot) const {
    Indexed& held = indexed_[static_cast<size_t>(slot)];
    if (!held.taken) return;
    byId_.erase({held.hostId, slot});
    if (held.free) free_.erase(slot);
    if (!held.free) {
        for (const QString& side : {held.side1, held.side2}) {
            const auto it = sides_.find(side);
            if (it == sides_.end()) continue;
            it->erase(slot);
            if (it->empty()) sides_.erase(it);
        }
    }
    held = {};
}

void HostSlots::Take(int32_t slot) const {
    const HostRecord& record = slots_[slot];
    indexed_[static_cast<size_t>(slot)] = {true, record.hostId, record.inUse == 0, record.teamName1, record.teamName2};
    byId_.insert({record.hostId, slot});
    if (record.inUse == 0) {
        free_.insert(slot);
        return;
    }
    for (const QString& side : {record.teamName1, record.teamName2}) sides_[side].insert(slot);
}

void HostSlots::Settle() const {
    const auto count = static_cast<int32_t>(slots_.size());
    if (rebuild_) {
        rebuild_ = false;
        changed_.clear();
        byId_.clear();
        free_.clear();
        sides_.clear();
        indexed_.assign(static_cast<size_t>(count), {});
        for (int32_t slot = 0; slot < count; ++slot) Take(slot);
        return;
    }
    if (changed_.empty()) return;
    for (const int32_t slot : changed_) {
        if (static_cast<size_t>(slot) >= indexed_.size()) indexed_.resize(static_cast<size_t>(slot) + 1);
        const Indexed& was = indexed_[static_cast<size_t>(slot)];
        if (slot < count && was.taken && was.hostId == slots_[slot].hostId &&
            was.free == (slots_[slot].inUse == 0) && was.side1 == slots_[slot].teamName1 &&
            was.side2 == slots_[slot].teamName2)
            continue;
        Drop(slot);
        if (slot < count) Take(slot);
    }
    changed_.clear();
    // Slots past the end went with a shrink; each was marked as it went.
    if (indexed_.size() > static_cast<size_t>(count)) indexed_.resize(static_cast<size_t>(count));
}

}  // namespace korvath
