#include "client/social/NameSlots.h"

#include <QHashFunctions>

#include <algorithm>

namespace korvath {
namespace {

uint32_t HashOf(const QString& name) { return static_cast<uint32_t>(qHash(name)); }

}  // namespace

int16_t NameSlots::First(const QString& name, const NameAt& nameAt) const {
    const size_t at = Find(name, HashOf(name), nameAt);
    return at < entries_.size() ? entries_[at].first : 0;
}

const std::vector<int16_t>* NameSlots::Later(const QString& name, const NameAt& nameAt) const {
    const size_t at = Find(name, HashOf(name), nameAt);
    if (at >= entries_.size() || entries_[at].later < 0) return nullptr;
    return &later_[static_cast<size_t>(entries_[at].later)];
}

void NameSlots::Add(const QString& name, int16_t position, const NameAt& nameAt) {
    if (2 * (used_ + 1) > entries_.size()) Grow();
    const uint32_t hash = HashOf(name);
    Entry& entry = entries_[Find(name, hash, nameAt)];
    if (entry.first == 0) {
        entry = {hash, position, -1};
        ++used_;
        return;
    }
    if (entry.later < 0) {
        if (freeLater_.empty()) {
            entry.later = static_cast<int16_t>(later_.size());
            later_.emplace_back();
        } else {
            entry.later = freeLater_.back();
            freeLater_.pop_back();
        }
    }
    std::vector<int16_t>& later = later_[static_cast<size_t>(entry.later)];
    const int16_t after = std::max(entry.first, position);
    entry.first = std::min(entry.first, position);
    later.insert(std::lower_bound(later.begin(), later.end(), after), after);
}

void NameSlots::Remove(const QString& name, int16_t position, const NameAt& nameAt) {
    const size_t at = Find(name, HashOf(name), nameAt);
    if (at >= entries_.size() || entries_[at].first == 0) return;
    Entry& entry = entries_[at];
    if (entry.later < 0) {
        if (entry.first == position) Erase(at);
        return;
    }
    std::vector<int16_t>& later = later_[static_cast<size_t>(entry.later)];
    if (entry.first == position) {
        entry.first = later.front();
        later.erase(later.begin());
    } else {
        const auto found = std::lower_bound(later.begin(), later.end(), position);
        if (found == later.end() || *found != position) return;
        later.erase(found);
    }
    if (later.empty()) {
        freeLater_.push_back(entry.later);
        entry.later = -1;
    }
}

void NameSlots::clear() {
    entries_.clear();
    used_ = 0;
    later_.clear();
    freeLater_.clear();
}

size_t NameSlots::Find(const QString& name, uint32_t hash, const NameAt& nameAt) const {
    if (entries_.empty()) return 0;
    const size_t mask = entries_.size() - 1;
    for (size_t at = hash & mask;; at = (at + 1) & mask) {
        const Entry& entry = entries_[at];
        if (entry.first == 0 || (entry.hash == hash && nameAt(entry.first) == name)) return at;
    }
}

void NameSlots::Grow() {
    std::vector<Entry> old(std::max<size_t>(16, 2 * entries_.size()));
    old.swap(entries_);
    const size_t mask = entries_.size() - 1;
    for (const Entry& entry : old) {
        if (entry.first == 0) continue;
        size_t at = entry.hash & mask;
        while (entries_[at].first != 0) at = (at + 1) & mask;
        entries_[at] = entry;
    }
}

void NameSlots::Erase(size_t at) {
    // The entries after it that a probe would no longer reach move back into the hole.
    const size_t mask = entries_.size() - 1;
    size_t hole = at;
    for (size_t next = (at + 1) & mask; entries_[next].first != 0; next = (next + 1) & mask) {
        const size_t home = entries_[next].hash & mask;
        if (((next - home) & mask) >= ((next - hole) & mask)) {
            entries_[hole] = entries_[next];
            hole = next;
        }
    }
    entries_[hole] = {};
    --used_;
}

}  // namespace korvath
