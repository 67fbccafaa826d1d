#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace korvath {

// An ordered collection of shared references with 1-based positions, kept in
// storage that grows and shrinks 1000 slots at a time so that lists of
// thousands of rows stay cheap. Inserting or removing moves the later
// references in one block without touching their reference counts; only the
// reference that is added or removed changes hands.
template <typename T>
class clsFastCollection {
public:
    using Ref = std::shared_ptr<T>;
    static constexpr int32_t kBlock = 1000;

    // Appends `obj`, or inserts it before position `index` when 1 <= index <= the new count.
    void Add(Ref obj, int32_t index = -1) {
        if (count_ == Capacity()) slots_.resize(slots_.size() + kBlock);
        ++count_;
        if (index < 1 || index > count_) {
            slots_[count_ - 1] = std::move(obj);
            return;
        }
        std::move_backward(slots_.begin() + (index - 1), slots_.begin() + (count_ - 1), slots_.begin() + count_);
        slots_[index - 1] = std::move(obj);
    }

    void Remove(int32_t index) {
        if (index < 1 || index > count_) return;
        slots_[index - 1].reset();
        std::move(slots_.begin() + index, slots_.begin() + count_, slots_.begin() + (index - 1));
        --count_;
        ShrinkToCount();
    }

    // Removes every object `dropped` picks, keeping the order of the others,
    // in one pass however many go; the storage is left as removing them one
    // at a time would leave it.
    template <typename Pred>
    void RemoveWhere(Pred dropped) {
        const auto end = slots_.begin() + count_;
        const auto kept = std::remove_if(slots_.begin(), end, [&](const Ref& obj) { return dropped(obj.get()); });
        std::for_each(kept, end, [](Ref& obj) { obj.reset(); });
        count_ = static_cast<int32_t>(kept - slots_.begin());
        ShrinkToCount();
    }

    // An empty collection keeps its storage; otherwise everything is released.
    void Clear() {
        if (count_ == 0) return;
        std::vector<Ref>().swap(slots_);
        count_ = 0;
    }

    Ref Item(int32_t index) const { return index < 1 || index > count_ ? Ref() : slots_[index - 1]; }
    // The object at `index` without taking a reference, for walks that only look.
    const T* Peek(int32_t index) const { return index < 1 || index > count_ ? nullptr : slots_[index - 1].get(); }
    // The position of `obj`, 0 when it is not held.
    int32_t IndexOf(const T* obj) const {
        for (int32_t i = 0; i < count_; ++i)
            if (slots_[i].get() == obj) return i + 1;
        return 0;
    }
    int32_t Count() const { return count_; }
    int32_t Capacity() const { return static_cast<int32_t>(slots_.size()); }

private:
    // Drops whole blocks while the count lies more than a block below the capacity.
    void ShrinkToCount() {
        int32_t capacity = Capacity();
        while (count_ < capacity - kBlock) capacity -= kBlock;
        if (capacity == Capacity()) return;
        slots_.resize(capacity);
        slots_.shrink_to_fit();
    }

    std::vector<Ref> slots_;  // slots_[i] holds position i + 1; size() is the capacity
    int32_t count_ = 0;
};

}  // namespace korvath
