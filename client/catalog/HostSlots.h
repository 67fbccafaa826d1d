#pragma once

#include "client/catalog/HostRecord.h"
#include "client/catalog/SlotBits.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <set>
#include <vector>

namespace korvath {

// The slots of the host table, indexed from 0, with an index beside them
// that answers the look-ups of the table (the first slot carrying an id,
// the first free slot, the first slot in use with a side's name) without a
// walk: a table by id, bits by slot, and the few slots of each named side.
// A room server may list tens of thousands of hosts and then change or
// remove thousands in one frame; a scan of the table per change would grow
// with the square of the hosts, and an index that rebuilds what a change
// did not touch would grow with the room.
//
// The slots are read and written as a list. A slot handed out for writing
// (the non-const operator[], begin and end) counts as changed, and the index
// takes what changed in it before its next answer; so a reference to a slot
// must not be kept across a look-up.
class HostSlots {
public:
    using iterator = QList<HostRecord>::iterator;
    using const_iterator = QList<HostRecord>::const_iterator;

    HostSlots() = default;
    HostSlots(QList<HostRecord> records);

    qsizetype size() const { return slots_.size(); }
    const HostRecord& operator[](qsizetype i) const { return slots_[i]; }
    HostRecord& operator[](qsizetype i);
    void resize(qsizetype count);
    void append(const HostRecord& record);

    const_iterator begin() const { return slots_.cbegin(); }
    const_iterator end() const { return slots_.cend(); }
    iterator begin();
    iterator end();

    // The first slot below `limit` whose hostId is `hostId`, in use or not;
    // -1 when none.
    int32_t FirstWithId(uint16_t hostId, qsizetype limit) const;
    // The first slot below `limit` that is not in use; -1 when none.
    int32_t FirstFree(qsizetype limit) const;
    // The first slot below `limit` in use whose teamName1 or teamName2 is
    // `name`, an empty name matching an empty side; -1 when none.
    int32_t FirstWithSide(const QString& name, qsizetype limit) const;

    // The slots handed out for writing since the last call, each once, in
    // no order; or `all` when the slots were made, assigned or walked for
    // writing as a whole since. The host list takes them, so that a rebuild
    // of its rows redoes only the rows of slots that changed.
    struct Written {
        bool all = false;
        std::vector<int32_t> numbers;
    };
    Written TakeWritten();

private:
    // What the index holds of a slot.
    struct Indexed {
        bool taken = false;
        uint16_t hostId = 0;
        bool free = false;
        QString side1, side2;
    };
    // The slots written since the host list last took them. A copy holds
    // other slots than the ones it replaces: all of them count as written.
    struct Journal {
        Journal() = default;
        Journal(const Journal&) {}
        Journal& operator=(const Journal&);
        ~Journal() = default;
        void Mark(qsizetype i);
        void MarkAll();

        bool all = true;
        std::vector<int32_t> numbers;
        std::vector<bool> marked;  // by slot: in `numbers`
    };

    void Changed(qsizetype i) {
        changed_.push_back(static_cast<int32_t>(i));
        written_.Mark(i);
    }
    void ChangedAll() {
        rebuild_ = true;
        written_.MarkAll();
    }
    // Takes the changed slots into the index.
    void Settle() const;
    // Brings what the index holds of `slot` to what it holds now (nothing
    // past the end), changing only what differs.
    void Reindex(int32_t slot, int32_t count) const;
    void AddId(uint16_t hostId, int32_t slot) const;
    void RemoveId(uint16_t hostId, int32_t slot) const;
    // Puts a free slot in the free bits, or a slot in use by its sides; and back out.
    void Hold(const Indexed& held, int32_t slot) const;
    void Unhold(const Indexed& held, int32_t slot) const;

    QList<HostRecord> slots_;
    mutable std::vector<Indexed> indexed_;  // the slots the index holds
    // By host id, the first slot carrying it (-1: none), made at the first look-up.
    mutable std::vector<int32_t> firstWithId_;
    // Every slot of an id that several slots carry (a page may repeat a host).
    mutable QHash<uint16_t, std::set<int32_t>> sharedIds_;
    mutable SlotBits free_;
    // In-use slots with an empty side, and by their names those with a named one.
    mutable SlotBits emptySide_;
    mutable QHash<QString, std::set<int32_t>> sides_;
    mutable std::vector<int32_t> changed_;
    mutable bool rebuild_ = false;
    Journal written_;
};

}  // namespace korvath
