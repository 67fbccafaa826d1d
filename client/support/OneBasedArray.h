#pragma once

#include <QList>

#include <algorithm>
#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvath {

// A list addressed by positions 1 … count, as the shared records number their
// entries; a position outside that range finds nothing.
//
// A list read from a file that states more positions than it fills (a
// catalogue may claim 32767 rooms and hold the last one) can keep records
// only for the positions filled (Holding): every other position reads as an
// empty record and gets a record of its own when first reached through a
// writable reference. Such records never move, so a pointer to one stays
// valid for the life of the list. A writable walk over such a list makes a
// record for every position; a read-only one makes none.
template <typename T>
class OneBasedArray {
    template <bool Const>
    class Iterator;

public:
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    OneBasedArray() = default;
    explicit OneBasedArray(qsizetype count) : items_(count) {}
    // Positions 1 … items.size() holding `items` in order.
    explicit OneBasedArray(QList<T> items) : items_(std::move(items)) {}

    // `count` positions of which a file fills `held`: a record for every
    // position when the empty ones cost no more than the filled ones, else
    // records only where filled (see above). Either way the list costs what
    // the file holds.
    static OneBasedArray Holding(qsizetype count, qsizetype held) {
        if (count < 1) return {};
        if (count <= 2 * held) return OneBasedArray(count);
        OneBasedArray list;
        list.sparse_ = std::make_unique<Sparse>();
        list.sparse_->count = count;
        return list;
    }

    OneBasedArray(const OneBasedArray& other)
        : items_(other.items_), sparse_(other.sparse_ ? std::make_unique<Sparse>(*other.sparse_) : nullptr) {}
    OneBasedArray& operator=(const OneBasedArray& other) {
        if (this != &other) *this = OneBasedArray(other);
        return *this;
    }
    OneBasedArray(OneBasedArray&&) noexcept = default;
    OneBasedArray& operator=(OneBasedArray&&) noexcept = default;
    ~OneBasedArray() = default;

    qsizetype count() const { return sparse_ ? sparse_->count : items_.size(); }
    bool isEmpty() const { return count() == 0; }
    bool contains(qsizetype position) const { return position >= 1 && position <= count(); }

    T* at(qsizetype position) {
        if (!contains(position)) return nullptr;
        return sparse_ ? &sparse_->Make(position) : &items_[position - 1];
    }
    const T* at(qsizetype position) const {
        if (!contains(position)) return nullptr;
        if (!sparse_) return &items_[position - 1];
        const T* record = sparse_->Find(position);
        return record ? record : &Empty();
    }

    // The records the list holds, in position order: held(0) … held(heldCount() - 1)
    // at positions heldPosition(0) < heldPosition(1) < …; every position unless
    // the list was made by Holding with far fewer filled than counted.
    qsizetype heldCount() const { return sparse_ ? static_cast<qsizetype>(sparse_->index.size()) : items_.size(); }
    qsizetype heldPosition(qsizetype i) const { return sparse_ ? sparse_->index[i].first : i + 1; }
    T& held(qsizetype i) { return sparse_ ? sparse_->records[sparse_->index[i].second] : items_[i]; }
    const T& held(qsizetype i) const {
        return sparse_ ? sparse_->records[sparse_->index[i].second] : items_[i];
    }

    // Grows or shrinks to `count` entries, keeping the first ones.
    void resize(qsizetype count) {
        if (!sparse_) return items_.resize(count);
        sparse_->count = count;
        auto& index = sparse_->index;
        index.erase(std::lower_bound(index.begin(), index.end(), Entry{count + 1, 0}), index.end());
    }
    void append(const T& item) {
        if (!sparse_) return items_.append(item);
        sparse_->Make(++sparse_->count) = item;
    }
    void clear() {
        items_.clear();
        sparse_.reset();
    }

    iterator begin() { return {this, sparse_ ? nullptr : items_.data(), 1}; }
    iterator end() { return {this, sparse_ ? nullptr : items_.data(), count() + 1}; }
    const_iterator begin() const { return {this, sparse_ ? nullptr : items_.data(), 1}; }
    const_iterator end() const { return {this, sparse_ ? nullptr : items_.data(), count() + 1}; }

    bool operator==(const OneBasedArray& other) const {
        if (!sparse_ && !other.sparse_) return items_ == other.items_;
        if (count() != other.count()) return false;
        for (qsizetype position = 1; position <= count(); ++position) {
            if (!(*at(position) == *other.at(position))) return false;
        }
        return true;
    }

private:
    using Entry = std::pair<qsizetype, std::size_t>;  // a position and its record

    struct Sparse {
        qsizetype count = 0;
        std::deque<T> records;     // in the order they were made: a deque never moves them
        std::vector<Entry> index;  // by position

        const T* Find(qsizetype position) const {
            const auto it = std::lower_bound(index.begin(), index.end(), Entry{position, 0});
            return it != index.end() && it->first == position ? &records[it->second] : nullptr;
        }
        T& Make(qsizetype position) {
            // Lists are filled in position order: the new entry goes last.
            auto it = !index.empty() && index.back().first < position
                          ? index.end()
                          : std::lower_bound(index.begin(), index.end(), Entry{position, 0});
            if (it != index.end() && it->first == position) return records[it->second];
            records.emplace_back();
            index.insert(it, Entry{position, records.size() - 1});
            return records.back();
        }
    };

    static const T& Empty() {
        static const T empty{};
        return empty;
    }

    template <bool Const>
    class Iterator {
        using List = std::conditional_t<Const, const OneBasedArray, OneBasedArray>;

    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const T&, T&>;
        using pointer = std::conditional_t<Const, const T*, T*>;

        Iterator() = default;
        Iterator(List* list, pointer items, qsizetype position) : list_(list), items_(items), position_(position) {}

        reference operator*() const { return *operator->(); }
        pointer operator->() const { return items_ ? items_ + (position_ - 1) : list_->at(position_); }
        reference operator[](difference_type n) const { return *(*this + n); }

        Iterator& operator++() { return ++position_, *this; }
        Iterator operator++(int) { return {list_, items_, position_++}; }
        Iterator& operator--() { return --position_, *this; }
        Iterator operator--(int) { return {list_, items_, position_--}; }
        Iterator& operator+=(difference_type n) { return position_ += n, *this; }
        Iterator& operator-=(difference_type n) { return position_ -= n, *this; }
        friend Iterator operator+(Iterator it, difference_type n) { return it += n; }
        friend Iterator operator+(difference_type n, Iterator it) { return it += n; }
        friend Iterator operator-(Iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const Iterator& a, const Iterator& b) { return a.position_ - b.position_; }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.position_ == b.position_; }
        friend auto operator<=>(const Iterator& a, const Iterator& b) { return a.position_ <=> b.position_; }

    private:
        List* list_ = nullptr;
        pointer items_ = nullptr;  // a list with a record at every position: its records, read directly
        qsizetype position_ = 0;
    };

    QList<T> items_;
    std::unique_ptr<Sparse> sparse_;
};

}  // namespace korvath
