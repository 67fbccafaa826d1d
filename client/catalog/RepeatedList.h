#pragma once

#include "client/support/OneBasedArray.h"

#include <QList>
#include <QString>
#include <algorithm>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

namespace korvath {

// One per-map list of the map groups of a file (their sizes, their download
// addresses …), made once for as long as group after group holds the same
// values, and shared by those groups instead of a copy in each: a file of
// many one-map groups would otherwise make a list for every value it repeats.
template <typename T>
class RepeatedList {
public:
    // Starts the values of a group of `count` maps, each T{} until set.
    void Start(qsizetype count) { values_.assign(static_cast<std::size_t>(count), T{}); }
    T& at(qsizetype position) { return values_[static_cast<std::size_t>(position) - 1]; }

    // The group's list: the last one made when it holds the same values.
    OneBasedArray<T> Take() {
        // Read through a const view: a writable one would copy a list that groups share.
        const OneBasedArray<T>& last = last_;
        const bool same = last.count() == static_cast<qsizetype>(values_.size()) &&
                          std::equal(values_.begin(), values_.end(), last.begin(), Same);
        if (!same) {
            last_ = OneBasedArray<T>(
                QList<T>(std::make_move_iterator(values_.begin()), std::make_move_iterator(values_.end())));
        }
        return last_;
    }

    // The list of a group of one map holding `value`: the same as Start(1),
    // at(1) = value and Take(), without the list of values in between.
    OneBasedArray<T> TakeOne(T value) {
        const OneBasedArray<T>& last = last_;
        if (last.count() != 1 || !Same(*last.at(1), value)) {
            last_ = OneBasedArray<T>(1);
            *last_.Write(1) = std::move(value);
        }
        return last_;
    }

private:
    // An empty text and a null one are told apart, so that sharing changes nothing.
    static bool Same(const T& a, const T& b) {
        if constexpr (std::is_same_v<T, QString>) {
            return a.isNull() == b.isNull() && a == b;
        } else {
            return a == b;
        }
    }

    std::vector<T> values_;
    OneBasedArray<T> last_;
};

}  // namespace korvath
