#pragma once

#include <QList>

namespace korvath {

// A list addressed by positions 1 … count, as the shared records number their
// entries; a position outside that range finds nothing.
template <typename T>
class OneBasedArray {
public:
    OneBasedArray() = default;
    explicit OneBasedArray(qsizetype count) : items_(count) {}

    qsizetype count() const { return items_.size(); }
    bool isEmpty() const { return items_.isEmpty(); }
    bool contains(qsizetype position) const { return position >= 1 && position <= items_.size(); }

    T* at(qsizetype position) { return contains(position) ? &items_[position - 1] : nullptr; }
    const T* at(qsizetype position) const { return contains(position) ? &items_[position - 1] : nullptr; }

    // Grows or shrinks to `count` entries, keeping the first ones.
    void resize(qsizetype count) { items_.resize(count); }
    void append(const T& item) { items_.append(item); }
    void clear() { items_.clear(); }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

    bool operator==(const OneBasedArray&) const = default;

private:
    QList<T> items_;
};

}  // namespace korvath
