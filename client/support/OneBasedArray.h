#pragma once

#include <QList>

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvath {

// A list addressed by positions 1 … count, as the shared records number their
// entries; a position outside that range finds nothing.
//
// A stated count is a range of positions, never a measure of work. A list
// read from a file may state far more positions than the file fills (a
// catalogue may claim 32767 rooms and hold the last one); such a list
// (Holding) keeps records only for the positions filled, and every other
// position is empty. So every reader:
// - walks what the list holds: a range-for meets the held records in
//   position order, Held() the same with their positions, FirstWhere finds
//   the first position whose record answers a question;
// - reaches a position by number (at) only where that one position is asked
//   for; an empty position reads as an empty record and makes nothing.
// Reading never makes a record. Writing is named: Write(position) gives the
// record of a position to change, making it first at an empty position (the
// loaders, and the writers that set one position on purpose); HeldAt and
// Held() of a writable list change the held records only. Making a record may move the
// records of a list holding few of its positions: keep no pointer into a
// list across a Write or an append.
//
// Every access that may change the list counts (Changes, ChangedOnlyAt): an
// index built from a list is current while no change came after it, or
// while the changes since reached one record that still reads as it did. So
// a record got to change is changed before the list is next looked up
// through an index.
template <typename T>
class OneBasedArray {
    template <bool Const>
    class HeldView;

public:
    // One held record and its position.
    template <typename Record>
    struct Entry {
        qsizetype position;
        Record& record;
    };

    class const_iterator;

    OneBasedArray() = default;
    explicit OneBasedArray(qsizetype count) : items_(count) {}
    // Positions 1 … items.size() holding `items` in order.
    explicit OneBasedArray(QList<T> items) : items_(std::move(items)) {}

    // `count` positions of which a file fills `held`: a record for every
    // position when the empty ones cost no more than the filled ones, else
    // records only where written. Either way the list costs what the file
    // holds.
    static OneBasedArray Holding(qsizetype count, qsizetype held) {
        if (count < 1) return {};
        if (count <= 2 * held) return OneBasedArray(count);
        OneBasedArray list;
        list.sparseCount_ = count;
        return list;
    }

    // A list's changes are its own: one made from another starts its count,
    // and one given another's records counts that as a change.
    OneBasedArray(const OneBasedArray& other)
        : items_(other.items_), sparseCount_(other.sparseCount_), records_(other.records_) {}
    OneBasedArray& operator=(const OneBasedArray& other) {
        items_ = other.items_;
        records_ = other.records_;
        sparseCount_ = other.sparseCount_;
        Changed(0);
        return *this;
    }
    OneBasedArray(OneBasedArray&& other) noexcept
        : items_(std::move(other.items_)),
          sparseCount_(std::exchange(other.sparseCount_, kDense)),
          records_(std::move(other.records_)) {
        other.Changed(0);
    }
    OneBasedArray& operator=(OneBasedArray&& other) noexcept {
        items_ = std::move(other.items_);
        records_ = std::move(other.records_);
        sparseCount_ = std::exchange(other.sparseCount_, kDense);
        Changed(0);
        other.Changed(0);
        return *this;
    }
    ~OneBasedArray() = default;

    qsizetype count() const { return Sparse() ? sparseCount_ : items_.size(); }
    bool isEmpty() const { return count() == 0; }
    bool contains(qsizetype position) const { return position >= 1 && position <= count(); }

    // The record at `position`: an empty record where the list holds none,
    // none outside 1 … count.
    const T* at(qsizetype position) const {
        if (!contains(position)) return nullptr;
        if (!Sparse()) return &items_[position - 1];
        const auto it = Find(position);
        return it != records_.end() && it->first == position ? &it->second : &Empty();
    }

    // The record at `position` to change, made empty first where the list
    // holds none; none outside 1 … count.
    T* Write(qsizetype position) {
        if (!contains(position)) return nullptr;
        if (!Sparse()) {
            Changed(position);
            return &items_[position - 1];
        }
        // Lists are filled in position order: the new record usually goes last.
        auto it = !records_.empty() && records_.back().first < position ? records_.end() : Find(position);
        const bool made = it == records_.end() || it->first != position;
        if (made) it = records_.emplace(it, position, T{});
        // A record made where none was changes which positions are held.
        Changed(made ? 0 : position);
        return &it->second;
    }

    // The record the list holds at `position`, to change; none at an empty
    // position, whose record a change would make, and outside 1 … count.
    T* HeldAt(qsizetype position) {
        if (!contains(position)) return nullptr;
        if (!Sparse()) {
            Changed(position);
            return &items_[position - 1];
        }
        const auto it = Find(position);
        if (it == records_.end() || it->first != position) return nullptr;
        Changed(position);
        return &it->second;
    }

    // The held records with their positions, in position order.
    HeldView<true> Held() const { return HeldView<true>(*this); }
    HeldView<false> Held() {
        Changed(0);
        return HeldView<false>(*this);
    }

    // How many accesses so far may have changed the list: every record got
    // to change (Write, HeldAt, a writable Held()), every change of its
    // positions and every assignment.
    quint64 Changes() const { return changes_; }
    // The position of the one record that every change after the `since`-th
    // got, when they all got that record and none made or dropped a
    // position; 0 otherwise.
    qsizetype ChangedOnlyAt(quint64 since) const { return runStart_ <= since + 1 ? runPosition_ : 0; }

    // The held records, in position order, read-only.
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, HeldCount()); }

    // The first position up to `last` whose record, read as at() reads it,
    // satisfies `test`; 0 when none does. An empty position is tested once,
    // as the empty record it reads as, at the first such position.
    template <typename Test>
    qsizetype FirstWhere(qsizetype last, Test&& test) const {
        last = std::min(last, count());
        qsizetype expected = 1;  // the next position; a held one above it leaves a gap
        for (qsizetype i = 0; i < HeldCount(); ++i) {
            const qsizetype position = HeldPosition(i);
            if (position > last) break;
            if (position > expected) return test(Empty()) ? expected : FirstHeldWhere(i, last, test);
            if (test(HeldRecord(i))) return position;
            expected = position + 1;
        }
        return expected <= last && test(Empty()) ? expected : 0;
    }
    template <typename Test>
    qsizetype FirstWhere(Test&& test) const {
        return FirstWhere(count(), std::forward<Test>(test));
    }

    // Grows or shrinks to `count` positions, keeping the first ones.
    void resize(qsizetype count) {
        Changed(0);
        if (!Sparse()) return items_.resize(count);
        sparseCount_ = count;
        records_.erase(Find(count + 1), records_.end());
    }
    void append(const T& item) {
        Changed(0);
        if (!Sparse()) return items_.append(item);
        records_.emplace_back(++sparseCount_, item);
    }
    void clear() {
        Changed(0);
        items_.clear();
        records_.clear();
        sparseCount_ = kDense;
    }

    // Equal when every position reads the same record.
    bool operator==(const OneBasedArray& other) const {
        if (!Sparse() && !other.Sparse()) return items_ == other.items_;
        if (count() != other.count()) return false;
        // Positions neither list holds read the same empty record.
        qsizetype i = 0;
        qsizetype j = 0;
        while (i < HeldCount() || j < other.HeldCount()) {
            const qsizetype p = i < HeldCount() ? HeldPosition(i) : count() + 1;
            const qsizetype q = j < other.HeldCount() ? other.HeldPosition(j) : count() + 1;
            const T& mine = p <= q ? HeldRecord(i++) : Empty();
            const T& theirs = q <= p ? other.HeldRecord(j++) : Empty();
            if (!(mine == theirs)) return false;
        }
        return true;
    }

    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using pointer = const T*;

        const_iterator() = default;
        const_iterator(const OneBasedArray* list, qsizetype i) : list_(list), i_(i) {}

        reference operator*() const { return list_->HeldRecord(i_); }
        pointer operator->() const { return &list_->HeldRecord(i_); }
        reference operator[](difference_type n) const { return list_->HeldRecord(i_ + n); }

        const_iterator& operator++() { return ++i_, *this; }
        const_iterator operator++(int) { return {list_, i_++}; }
        const_iterator& operator--() { return --i_, *this; }
        const_iterator operator--(int) { return {list_, i_--}; }
        const_iterator& operator+=(difference_type n) { return i_ += n, *this; }
        const_iterator& operator-=(difference_type n) { return i_ -= n, *this; }
        friend const_iterator operator+(const_iterator it, difference_type n) { return it += n; }
        friend const_iterator operator+(difference_type n, const_iterator it) { return it += n; }
        friend const_iterator operator-(const_iterator it, difference_type n) { return it -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) { return a.i_ - b.i_; }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.i_ == b.i_; }
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) { return a.i_ <=> b.i_; }

    private:
        const OneBasedArray* list_ = nullptr;
        qsizetype i_ = 0;  // among the held records
    };

private:
    static constexpr qsizetype kDense = -1;

    // The held records of a list, i = 0 … size() - 1, in position order.
    template <bool Const>
    class HeldView {
        using List = std::conditional_t<Const, const OneBasedArray, OneBasedArray>;
        using Record = std::conditional_t<Const, const T, T>;

    public:
        class iterator {
        public:
            using iterator_category = std::forward_iterator_tag;
            using value_type = Entry<Record>;
            using difference_type = std::ptrdiff_t;
            using reference = value_type;
            using pointer = void;

            iterator() = default;
            iterator(List* list, qsizetype i) : list_(list), i_(i) {}
            value_type operator*() const { return {list_->HeldPosition(i_), list_->HeldRecord(i_)}; }
            iterator& operator++() { return ++i_, *this; }
            iterator operator++(int) { return {list_, i_++}; }
            friend bool operator==(const iterator& a, const iterator& b) { return a.i_ == b.i_; }

        private:
            List* list_ = nullptr;
            qsizetype i_ = 0;
        };

        explicit HeldView(List& list) : list_(&list) {}
        qsizetype size() const { return list_->HeldCount(); }
        Entry<Record> operator[](qsizetype i) const { return {list_->HeldPosition(i), list_->HeldRecord(i)}; }
        iterator begin() const { return {list_, 0}; }
        iterator end() const { return {list_, size()}; }

    private:
        List* list_;
    };

    bool Sparse() const { return sparseCount_ != kDense; }

    // Counts a change that may reach the record at `position`, or with 0 any
    // record and the positions themselves.
    void Changed(qsizetype position) {
        ++changes_;
        if (position == 0 || position != runPosition_) runStart_ = changes_;
        runPosition_ = position;
    }
    qsizetype HeldCount() const { return Sparse() ? static_cast<qsizetype>(records_.size()) : items_.size(); }
    qsizetype HeldPosition(qsizetype i) const { return Sparse() ? records_[static_cast<std::size_t>(i)].first : i + 1; }
    const T& HeldRecord(qsizetype i) const {
        return Sparse() ? records_[static_cast<std::size_t>(i)].second : items_[i];
    }
    T& HeldRecord(qsizetype i) { return Sparse() ? records_[static_cast<std::size_t>(i)].second : items_[i]; }

    // The first held record from the i-th on, up to position `last`, that
    // passes `test`; its position, or 0.
    template <typename Test>
    qsizetype FirstHeldWhere(qsizetype i, qsizetype last, Test& test) const {
        for (; i < HeldCount() && HeldPosition(i) <= last; ++i) {
            if (test(HeldRecord(i))) return HeldPosition(i);
        }
        return 0;
    }

    auto Find(qsizetype position) {
        return std::lower_bound(records_.begin(), records_.end(), position,
                                [](const auto& record, qsizetype p) { return record.first < p; });
    }
    auto Find(qsizetype position) const {
        return std::lower_bound(records_.begin(), records_.end(), position,
                                [](const auto& record, qsizetype p) { return record.first < p; });
    }

    static const T& Empty() {
        static const T empty{};
        return empty;
    }

    // A list with a record at every position: its records.
    QList<T> items_;
    // A list holding few of its positions: its count, and (position, record)
    // of the positions held, ascending.
    qsizetype sparseCount_ = kDense;
    std::vector<std::pair<qsizetype, T>> records_;
    // The changes counted, and the run of the last ones: the record they all
    // got (0 for any) and the count of its first.
    quint64 changes_ = 0;
    quint64 runStart_ = 1;
    qsizetype runPosition_ = 0;
};

}  // namespace korvath
