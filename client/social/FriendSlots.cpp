#include "client/social/FriendSlots.h"

#include <algorithm>

namespace korvath {

FriendInfo* FriendSlots::Write(qsizetype position) {
    FriendInfo* slot = slots_.Write(position);
    // A slot not taken in yet is taken in whole at the next look-up.
    if (slot && position <= static_cast<qsizetype>(seen_.size())) {
        Seen& seen = seen_[static_cast<size_t>(position - 1)];
        if (!seen.written) {
            seen.written = true;
            written_.push_back(static_cast<int16_t>(position));
        }
    }
    return slot;
}

int16_t FriendSlots::FirstNamed(const QString& name) {
    TakeIn();
    const auto found = named_.constFind(name);
    return found == named_.cend() ? 0 : found->front();
}

int16_t FriendSlots::FirstLiveNamed(const QString& name) {
    TakeIn();
    const auto found = named_.constFind(name);
    if (found == named_.cend()) return 0;
    // Slots of one name are one, but for a login list that names a friend twice.
    for (const int16_t position : *found)
        if (slots_.at(position)->State != 0) return position;
    return 0;
}

int FriendSlots::Online() {
    TakeIn();
    return online_;
}

int FriendSlots::Offline() {
    TakeIn();
    return offline_;
}

void FriendSlots::TakeIn() {
    for (const int16_t position : written_) {
        Seen& seen = seen_[static_cast<size_t>(position - 1)];
        const FriendInfo& slot = *slots_.at(position);
        seen.written = false;
        if (slot.NickName != seen.name) {
            Unname(seen.name, position);
            Name(slot.NickName, position);
            seen.name = slot.NickName;
        }
        Count(seen.state, -1);
        Count(slot.State, 1);
        seen.state = slot.State;
    }
    written_.clear();
    for (qsizetype position = static_cast<qsizetype>(seen_.size()) + 1; position <= slots_.count(); ++position) {
        const FriendInfo& slot = *slots_.at(position);
        seen_.push_back({slot.NickName, slot.State, false});
        Name(slot.NickName, static_cast<int16_t>(position));
        Count(slot.State, 1);
    }
}

void FriendSlots::Count(uint8_t state, int by) {
    if (state == 2) online_ += by;
    else if (state == 1) offline_ += by;
}

void FriendSlots::Name(const QString& name, int16_t position) {
    std::vector<int16_t>& positions = named_[name];
    positions.insert(std::lower_bound(positions.begin(), positions.end(), position), position);
}

void FriendSlots::Unname(const QString& name, int16_t position) {
    const auto found = named_.find(name);
    if (found == named_.end()) return;
    std::vector<int16_t>& positions = *found;
    const auto at = std::lower_bound(positions.begin(), positions.end(), position);
    if (at != positions.end() && *at == position) positions.erase(at);
    if (positions.empty()) named_.erase(found);
}

}  // namespace korvath
