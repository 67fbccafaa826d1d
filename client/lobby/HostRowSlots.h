#pragma once

#include "client/ui/ucList.h"

#include <QHash>
#include <QMultiHash>

#include <cstdint>
#include <vector>

namespace korvath {

// The host list's rows against the slots of the host table they were
// written from. A rebuild of the list puts the war team's host first and
// then every listed slot in slot order; between two rebuilds rows are
// appended, rewritten and removed one at a time. What this keeps lets a
// rebuild redo only the rows of the slots that changed since the last one:
// the rows of every other slot are already where the rebuild puts them.
//
// A slot counts as changed ("touched") when a row was written from it or
// one of its rows left, and when the table says it was written; so do the
// slots placed first before and after a rebuild, when they differ. A row
// appended behind every other from a slot above every slot in order is in
// order itself (a further page's rows are), and its slot is not touched.
// The rows of untouched slots stay in slot order behind the first row, and are
// counted so that a redone row finds its place by the rows of lower slots
// before it.
class HostRowSlots {
public:
    using Row = ucList::Row;

    // Nothing known: the next rebuild makes every row.
    void Forget();
    // Known from a rebuild of every row, which goes on to Place about `rows` rows.
    void StartOver(size_t rows);
    bool Known() const { return known_; }
    // How many rows this knows of; a list holding another count was changed
    // behind the panel's back (cleared), and is rebuilt whole.
    size_t Rows() const { return static_cast<size_t>(slotOf_.size()); }

    // `row` was appended, written from `slot`.
    void Appended(const Row& row, int32_t slot);
    // `row` was written again, from `slot`.
    void Rewritten(const Row& row, int32_t slot);
    // `row` left the list.
    void Removed(const Row& row);
    // The table wrote `slot`: its rows hold what it held before.
    void Written(int32_t slot);

    // For a rebuild that puts slot `first` first (-1: none): the slots
    // touched since the last one, and the slots placed first then and now
    // when they differ, each once in ascending order; from then on none is.
    std::vector<int32_t> TakeTouched(int32_t first);
    // The slot whose row stands first and stays there, untouched; -1 when none.
    int32_t First() const { return first_; }
    // The rows written from `slot`, forgotten here, which the rebuild takes
    // out; and the one among them written since the slot last changed, if
    // any, which the rebuild may put in again as it is.
    struct Taken {
        std::vector<Row> rows;
        Row current;
    };
    Taken TakeRowsOf(int32_t slot);
    // How many rows of slots below `slot` stand in slot order.
    int32_t InOrderBefore(int32_t slot) const;
    // A rebuild put `row`, written from `slot`, in slot order, or first.
    void Place(const Row& row, int32_t slot, bool first);

private:
    void Touch(int32_t slot);
    void Record(const Row& row, int32_t slot);
    void SetInOrder(int32_t slot, bool inOrder);

    bool known_ = false;
    QHash<const cls_ListItem*, int32_t> slotOf_;
    // By slot, its row; a slot that has several keeps the others aside.
    std::vector<Row> rowOf_;
    QMultiHash<int32_t, Row> moreRowsOf_;
    // By slot, the row written from it since it last changed; none when the
    // slot changed after its rows were written.
    std::vector<const cls_ListItem*> currentOf_;
    std::vector<int32_t> touched_;
    std::vector<bool> isTouched_;  // by slot: in touched_
    int32_t first_ = -1;
    // Which slots have their row in slot order, and a Fenwick tree over
    // them (its size a power of two) that counts them below a slot.
    std::vector<bool> inOrder_;
    std::vector<int32_t> counts_;
};

}  // namespace korvath
