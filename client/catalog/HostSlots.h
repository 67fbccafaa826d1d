#pragma once

#include "client/catalog/HostRecord.h"

#include <QHash>
#include <QList>
#include <QString>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

namespace korvath {

// The slots of the host table, indexed from 0, with an index beside them
// that answers the two look-ups of the table (the first slot carrying an id,
// the first free slot) in logarithmic time. A room server may list tens of
// thousands of hosts and then change or remove thousands in one frame; a
// scan of the table per change would grow with the square of the hosts.
//
// The slots are read and written as a list. A slot handed out for writing
// (the non-const operator[], begin and end) counts as changed, and the index
// takes it in again before its next answer; so a reference to a slot must
// not be kept across a look-up.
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
    void Drop(int32_t slot) const;
    void Take(int32_t slot) const;

    QList<HostRecord> slots_;
    mutable std::vector<Indexed> indexed_;  // the slots the index holds
    mutable std::set<std::pair<uint16_t, int32_t>> byId_;
    mutable std::set<int32_t> free_;
    // In-use slots by their side names.
    mutable QHash<QString, std::set<int32_t>> sides_;
    mutable std::vector<int32_t> changed_;
    mutable bool rebuild_ = false;
    Journal written_;
};

}  // namespace korvath
