#pragma once

#include "client/social/FriendInfo.h"
#include "client/social/NameSlots.h"
#include "client/support/OneBasedArray.h"

#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

namespace korvath {

// The slots of FriendList, 1 … count, with what the look-ups by nickname and
// the counter need kept beside them: the slots of each nickname in order and
// how many slots are online and offline. A slot appended, or written through
// Write, is taken in again at the next look-up, so a message about one friend
// costs that friend, not the roster. A record from Write is changed before
// the next look-up.
class FriendSlots {
public:
    FriendSlots() = default;
    explicit FriendSlots(OneBasedArray<FriendInfo> list) : slots_(std::move(list)) {}

    qsizetype count() const { return slots_.count(); }
    // Slot `position`, none outside 1 … count.
    const FriendInfo* at(qsizetype position) const { return slots_.at(position); }
    // Slot `position` to change, none outside 1 … count.
    FriendInfo* Write(qsizetype position);
    void append(const FriendInfo& slot) { slots_.append(slot); }

    OneBasedArray<FriendInfo>::const_iterator begin() const { return slots_.begin(); }
    OneBasedArray<FriendInfo>::const_iterator end() const { return slots_.end(); }

    // The first slot with this nickname, deleted or not; 0 when none.
    int16_t FirstNamed(const QString& name);
    // The first slot with this nickname that is not deleted; 0 when none.
    int16_t FirstLiveNamed(const QString& name);
    // Slots online (State 2) and offline (State 1).
    int Online();
    int Offline();

private:
    // What a slot held when it was last taken in.
    struct Seen {
        QString name;
        uint8_t state = 0;
        bool written = false;  // written since
    };

    // Takes in the slots appended and written since the last look-up.
    void TakeIn();
    void Count(uint8_t state, int by);
    // The name slot `position` holds as taken in.
    const QString& TakenName(int16_t position) const { return seen_[static_cast<size_t>(position - 1)].name; }
    NameSlots::NameAt SlotName() const;

    OneBasedArray<FriendInfo> slots_;
    std::vector<Seen> seen_;  // slots 1 … seen_.size() taken in
    std::vector<int16_t> written_;
    NameSlots named_;  // by the names as taken in
    int online_ = 0;
    int offline_ = 0;
};

}  // namespace korvath
