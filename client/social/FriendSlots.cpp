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

// Once taken in, every slot holds the name it was taken in with: a look-up
// compares with the slot itself, which its caller reads next.
NameSlots::NameAt FriendSlots::SlotName() const {
    return [this](int16_t position) -> const QString& { return slots_.at(position)->NickName; };
}

int16_t FriendSlots::FirstNamed(const QString& name) {
    TakeIn();
    return named_.First(name, SlotName());
}

int16_t FriendSlots::FirstLiveNamed(const QString& name) {
    TakeIn();
    const NameSlots::NameAt nameAt = SlotName();
    const int16_t first = named_.First(name, nameAt);
    if (first == 0 || slots_.at(first)->State != 0) return first;
    // Slots of one name are one, but for a login list that names a friend twice.
    if (const std::vector<int16_t>* later = named_.Later(name, nameAt))
        for (const int16_t position : *later)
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
    if (written_.empty() && static_cast<qsizetype>(seen_.size()) == slots_.count()) return;
    const NameSlots::NameAt nameAt = [this](int16_t position) -> const QString& { return TakenName(position); };
    for (const int16_t position : written_) {
        Seen& seen = seen_[static_cast<size_t>(position - 1)];
        const FriendInfo& slot = *slots_.at(position);
        seen.written = false;
        if (slot.NickName != seen.name) {
            named_.Remove(seen.name, position, nameAt);
            named_.Add(slot.NickName, position, nameAt);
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
        named_.Add(slot.NickName, static_cast<int16_t>(position), nameAt);
        Count(slot.State, 1);
    }
}

void FriendSlots::Count(uint8_t state, int by) {
    if (state == 2) online_ += by;
    else if (state == 1) offline_ += by;
}

}  // namespace korvath
