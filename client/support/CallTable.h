#pragma once

#include <cstddef>
#include <tuple>

namespace korvath {

// One member of a call table by name, for the check that the program installs
// every member. A table lists its members beside its declaration:
//
//   static constexpr auto Members() {
//       return std::tuple{CallMember{"showPlayer", &GameStartCalls::showPlayer}, ...};
//   }
//
// and `static_assert(ListsEveryMember<GameStartCalls>())` below it proves that
// the list names every field, so a member added later cannot be left out.
template <typename Pointer>
struct CallMember {
    const char* name;
    Pointer pointer;
};
// Spelled out: not every compiler deduces the arguments of an aggregate.
template <typename Pointer>
CallMember(const char*, Pointer) -> CallMember<Pointer>;

namespace calltable {

// Converts to any field type, so that an aggregate's fields can be counted by
// how many of these it accepts.
struct AnyField {
    template <typename T>
    operator T() const;
};

template <typename Table, typename... Fields>
constexpr std::size_t FieldCount() {
    if constexpr (requires { Table{Fields{}..., AnyField{}}; }) {
        return FieldCount<Table, Fields..., AnyField>();
    } else {
        return sizeof...(Fields);
    }
}

}  // namespace calltable

template <typename Table>
constexpr bool ListsEveryMember() {
    return std::tuple_size_v<decltype(Table::Members())> == calltable::FieldCount<Table>();
}

}  // namespace korvath
