#pragma once

#include <QHash>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

namespace korvath {

// An ordered collection of shared references with 1-based positions. The
// references live in storage that grows and shrinks 1000 slots at a time
// (the slots 0 … Count − 1 are used, in no particular order); their order is
// kept beside it as runs of a few hundred slot numbers, whose lengths a
// Fenwick tree sums. So reading, inserting, removing and finding the
// position of an object cost one run and a logarithmic step over the runs,
// whatever the count: a list of tens of thousands of rows that gains or
// loses a row in its middle moves part of one run and counts it in the
// tree, not every later reference or run. Only the reference that is added
// or removed changes hands. The storage follows the blocks, but gives its
// memory back only once it is twice what the blocks need, so that a count
// going back and forth over a block's edge does not copy every reference.
template <typename T>
class clsFastCollection {
public:
    using Ref = std::shared_ptr<T>;
    static constexpr int32_t kBlock = 1000;

    // Appends `obj`, or inserts it before position `index` when 1 <= index <= the new count.
    void Add(Ref obj, int32_t index = -1) {
        if (count_ == Capacity()) {
            slots_.resize(slots_.size() + kBlock);
            runOf_.resize(slots_.size());
        }
        const int32_t slot = count_++;
        if (whereKept_) Where(obj.get(), slot);
        slots_[slot] = std::move(obj);
        Link(slot, index < 1 || index > count_ ? count_ : index);
    }

    void Remove(int32_t index) {
        if (index < 1 || index > count_) return;
        const int32_t slot = Unlink(index);
        const Ref gone = std::move(slots_[slot]);
        // The last slot used moves into the one freed, so the used slots stay 0 … count − 1.
        const int32_t last = --count_;
        if (slot != last) {
            std::vector<int32_t>& moved = runs_[runOf_[last]];
            *std::find(moved.begin(), moved.end(), last) = slot;
            runOf_[slot] = runOf_[last];
            slots_[slot] = std::move(slots_[last]);
            if (whereKept_) Moved(slots_[slot].get(), last, slot);
        }
        if (whereKept_) Unwhere(gone.get(), slot);
        if (count_ < Capacity() - kBlock) {
            slots_.resize(slots_.size() - kBlock);
            runOf_.resize(slots_.size());
            if (slots_.capacity() > 2 * slots_.size() + kBlock) {
                slots_.shrink_to_fit();
                runOf_.shrink_to_fit();
            }
        }
    }

    // Moves the object at position `from` to stand at position `to` among
    // the others (the end when `to` is outside 1 … count), as Remove and Add
    // would; it keeps its slot, so no other object's slot changes and the
    // index of IndexOf stays as it is.
    void Move(int32_t from, int32_t to) {
        if (from < 1 || from > count_) return;
        Link(Unlink(from), to < 1 || to > count_ ? count_ : to);
    }

    // An empty collection keeps its storage; otherwise everything is released.
    void Clear() {
        if (count_ == 0) return;
        std::vector<Ref>().swap(slots_);
        std::vector<int32_t>().swap(runOf_);
        runs_.clear();
        freeRuns_.clear();
        order_.clear();
        runPos_.clear();
        sums_.clear();
        hint_ = {};
        where_.clear();
        more_.clear();
        whereKept_ = false;
        count_ = 0;
    }

    // Empties the collection as Clear does and gives its references, in no order.
    std::vector<Ref> TakeAll() {
        std::vector<Ref> taken(std::make_move_iterator(slots_.begin()),
                               std::make_move_iterator(slots_.begin() + count_));
        Clear();
        return taken;
    }

    Ref Item(int32_t index) const { return index < 1 || index > count_ ? Ref() : slots_[SlotAt(index)]; }
    // The object at `index` without taking a reference, for walks that only look.
    const T* Peek(int32_t index) const { return index < 1 || index > count_ ? nullptr : slots_[SlotAt(index)].get(); }
    // The first position of `obj`, 0 when it is not held. The first call
    // indexes the objects; from then on the collection keeps the index. An
    // object held more than once is found by a walk.
    int32_t IndexOf(const T* obj) const {
        if (!whereKept_) {
            for (int32_t slot = 0; slot < count_; ++slot) Where(slots_[slot].get(), slot);
            whereKept_ = true;
        }
        if (more_.contains(obj)) {
            for (int32_t position = 1; position <= count_; ++position)
                if (Peek(position) == obj) return position;
        }
        const auto it = where_.constFind(obj);
        return it == where_.cend() ? 0 : PositionOf(*it);
    }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return static_cast<int32_t>(slots_.size()); }

private:
    // A run holds 1 … 2 kRun slot numbers, and two neighbouring runs more
    // than kRun together, so there are at most 2 · count / kRun + 1 runs.
    static constexpr size_t kRun = 256;

    struct Place {
        size_t run;  // index in order_
        size_t offset;
    };

    // Takes the slot number at position `index` out of the order.
    int32_t Unlink(int32_t index) {
        const auto [k, offset] = Locate(index);
        std::vector<int32_t>& run = runs_[order_[k]];
        const int32_t slot = run[offset];
        run.erase(run.begin() + static_cast<std::ptrdiff_t>(offset));
        Counted(k, -1);
        Shrunk(k);
        return slot;
    }
    // Puts slot number `slot` at position `at` of the order, 1 … the slots
    // in order + 1.
    void Link(int32_t slot, int32_t at) {
        if (order_.empty()) {
            order_.push_back(NewRun());
            runPos_[order_[0]] = 0;
            Recount();
        }
        const auto [k, offset] = Locate(at);
        std::vector<int32_t>& run = runs_[order_[k]];
        run.insert(run.begin() + static_cast<std::ptrdiff_t>(offset), slot);
        runOf_[slot] = order_[k];
        Counted(k, 1);
        if (run.size() > 2 * kRun) Split(k);
    }
    int32_t NewRun() {
        int32_t id;
        if (!freeRuns_.empty()) {
            id = freeRuns_.back();
            freeRuns_.pop_back();
        } else {
            id = static_cast<int32_t>(runs_.size());
            runs_.emplace_back();
            runPos_.push_back(0);
        }
        return id;
    }
    void DropRun(size_t k) {
        const int32_t id = order_[k];
        // The run keeps its storage for the next run made: a collection
        // emptied and filled again (the rows a view shows) allocates nothing.
        runs_[id].clear();
        freeRuns_.push_back(id);
        order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(k));
        Renumber(k);
        Recount();
    }
    // Runs from `k` on moved in order_.
    void Renumber(size_t k) {
        for (size_t j = k; j < order_.size(); ++j) runPos_[order_[j]] = static_cast<int32_t>(j);
    }
    void Split(size_t k) {
        const int32_t id = order_[k];
        const int32_t half = NewRun();
        std::vector<int32_t>& run = runs_[id];
        const auto middle = run.begin() + static_cast<std::ptrdiff_t>(run.size() / 2);
        runs_[half].assign(middle, run.end());
        run.erase(middle, run.end());
        for (const int32_t slot : runs_[half]) runOf_[slot] = half;
        order_.insert(order_.begin() + static_cast<std::ptrdiff_t>(k) + 1, half);
        Renumber(k + 1);
        Recount();
    }
    // Run `k` lost a slot number: an empty run goes, a short one joins a neighbour.
    void Shrunk(size_t k) {
        const auto size = [this](size_t j) { return runs_[order_[j]].size(); };
        if (size(k) == 0) {
            DropRun(k);
        } else if (k > 0 && size(k - 1) + size(k) <= kRun) {
            Join(k - 1);
        } else if (k + 1 < order_.size() && size(k) + size(k + 1) <= kRun) {
            Join(k);
        }
    }
    // Run k + 1 joins the end of run k.
    void Join(size_t k) {
        const int32_t id = order_[k];
        for (const int32_t slot : runs_[order_[k + 1]]) {
            runs_[id].push_back(slot);
            runOf_[slot] = id;
        }
        DropRun(k + 1);
    }
    // Run `k` (an index in order_) grew or shrank by `delta` objects.
    void Counted(size_t k, int32_t delta) {
        for (size_t i = k + 1; i < sums_.size(); i += i & (~i + 1)) sums_[i] += delta;
        hint_ = {};
    }
    // The tree counted anew from the runs, after runs came, went or joined
    // (each of which moves the later runs in order_ as well).
    void Recount() {
        sums_.assign(order_.size() + 1, 0);
        for (size_t i = 1; i < sums_.size(); ++i) {
            sums_[i] += static_cast<int32_t>(runs_[order_[i - 1]].size());
            if (const size_t up = i + (i & (~i + 1)); up < sums_.size()) sums_[up] += sums_[i];
        }
        hint_ = {};
    }
    // The objects in the runs before run `k`.
    int32_t Before(size_t k) const {
        int32_t sum = 0;
        for (size_t i = k; i > 0; i -= i & (~i + 1)) sum += sums_[i];
        return sum;
    }
    // Where position `index` lies, count + 1 being the end of the last run.
    Place Locate(int32_t index) const {
        // Reads walk the positions in order (a view's rows): the run read
        // last is tried first.
        if (hint_.valid && hint_.before < index &&
            index <= hint_.before + static_cast<int32_t>(runs_[order_[hint_.run]].size()))
            return {hint_.run, static_cast<size_t>(index - 1 - hint_.before)};
        // Down the tree: the last run whose objects before it are fewer than index.
        size_t run = 0;
        int32_t before = 0;
        size_t step = 1;
        while (step * 2 < sums_.size()) step *= 2;
        for (; step > 0; step /= 2) {
            if (run + step < sums_.size() && before + sums_[run + step] < index) {
                run += step;
                before += sums_[run];
            }
        }
        // Past every object (the end of the last run), the last run.
        if (run == order_.size()) before -= static_cast<int32_t>(runs_[order_[--run]].size());
        hint_ = {true, run, before};
        return {run, static_cast<size_t>(index - 1 - before)};
    }
    int32_t SlotAt(int32_t index) const {
        const Place place = Locate(index);
        return runs_[order_[place.run]][place.offset];
    }
    int32_t PositionOf(int32_t slot) const {
        const std::vector<int32_t>& run = runs_[runOf_[slot]];
        const auto offset = std::find(run.begin(), run.end(), slot) - run.begin();
        return Before(static_cast<size_t>(runPos_[runOf_[slot]])) + static_cast<int32_t>(offset) + 1;
    }
    // `obj` came into `slot`: the index keeps one slot of each object and
    // counts the further ones.
    void Where(const T* obj, int32_t slot) const {
        if (where_.contains(obj)) {
            ++more_[obj];
        } else {
            where_.insert(obj, slot);
        }
    }
    // `obj` moved from slot `from` to slot `to`.
    void Moved(const T* obj, int32_t from, int32_t to) {
        const auto it = where_.find(obj);
        if (it != where_.end() && *it == from) *it = to;
    }
    // `obj` left `slot`; another slot of an object held more than once is
    // looked for by a walk.
    void Unwhere(const T* obj, int32_t slot) {
        const auto more = more_.find(obj);
        if (more == more_.end()) {
            where_.remove(obj);
            return;
        }
        if (--*more == 0) more_.erase(more);
        if (where_.value(obj) != slot) return;
        for (int32_t other = 0; other < count_; ++other) {
            if (slots_[other].get() == obj) {
                where_[obj] = other;
                return;
            }
        }
    }

    std::vector<Ref> slots_;       // size() is the capacity
    std::vector<int32_t> runOf_;   // per used slot, the run that holds its number
    std::vector<std::vector<int32_t>> runs_;  // by run id; ids of dropped runs are reused
    std::vector<int32_t> freeRuns_;
    std::vector<int32_t> order_;   // run ids in order
    std::vector<int32_t> runPos_;  // by run id, its index in order_
    // A Fenwick tree over the runs in order_: node i sums the lengths of
    // runs i − (i & −i) … i − 1.
    std::vector<int32_t> sums_;
    // The run Locate found last and the objects before it, until a change.
    struct Hint {
        bool valid = false;
        size_t run = 0;
        int32_t before = 0;
    };
    mutable Hint hint_;
    // Once IndexOf was asked: a slot of each object, and how many more it fills.
    mutable QHash<const T*, int32_t> where_;
    mutable QHash<const T*, int32_t> more_;
    mutable bool whereKept_ = false;
    int32_t count_ = 0;
};

}  // namespace korvath
