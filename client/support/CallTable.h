#pragma once

#include "client/support/ProgramCallTables.h"

#include <cstddef>
#include <tuple>
#include <type_traits>

namespace korvath {

// One member of a call table by name, for the check that the program installs
// every member. A table lists its members beside its declaration:
//
//   static constexpr auto Members() {
//       return std::tuple{CallMember{"showPlayer", &GameStartCalls::showPlayer}, ...};
//   }
//
// and `KORVATH_CALL_TABLE(GameStartCalls, GameStartWindows);` below it, after
// the accessor of its one instance, proves that the list names every field
// once and that the table has joined ProgramCallTables, so a member added
// later cannot be left out and the composition test walks the table.
//
// A state record that holds a few calls beside its data lists them as
// `static constexpr auto Calls()` and joins with KORVATH_CALL_RECORD: its
// calls are checked for being named once, not for being all of its fields.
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

constexpr bool SameName(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) {
        ++a;
        ++b;
    }
    return *a == *b;
}

// Two entries name one member when they share its name or its pointer.
template <typename A, typename B>
constexpr bool SameMember(const A& a, const B& b) {
    if (SameName(a.name, b.name)) return true;
    if constexpr (std::is_same_v<A, B>) {
        return a.pointer == b.pointer;
    } else {
        return false;
    }
}

template <typename Member, typename... All>
constexpr int Occurrences(const Member& member, const All&... all) {
    return (int{SameMember(member, all)} + ...);
}

template <typename List>
constexpr bool NamesEachOnce(const List& list) {
    return std::apply([](const auto&... member) { return ((Occurrences(member, member...) == 1) && ...); }, list);
}

template <typename Table, typename List>
struct Joined : std::false_type {};
template <typename Table, typename... Tables>
struct Joined<Table, TableList<Tables...>> : std::bool_constant<(std::is_same_v<Table, Tables> || ...)> {};

template <typename Table>
constexpr bool JoinedTheProgram() {
    return Joined<Table, ProgramCallTables>::value || Joined<Table, CallTableParts>::value;
}

}  // namespace calltable

template <typename Table>
constexpr bool ListsEveryMember() {
    static_assert(std::tuple_size_v<decltype(Table::Members())> == calltable::FieldCount<Table>(),
                  "Members() leaves out a member of the table");
    static_assert(calltable::NamesEachOnce(Table::Members()), "Members() names a member twice");
    static_assert(calltable::JoinedTheProgram<Table>(),
                  "the table joins ProgramCallTables (or CallTableParts) in client/support/ProgramCallTables.h");
    return true;
}

template <typename Record>
constexpr bool ListsItsCalls() {
    static_assert(calltable::NamesEachOnce(Record::Calls()), "Calls() names a call twice");
    static_assert(calltable::JoinedTheProgram<Record>(),
                  "the record joins ProgramCallTables (or CallTableParts) in client/support/ProgramCallTables.h");
    return true;
}

// The one instance of a table of ProgramCallTables, as the program installs
// it; each table's declaration names it.
template <typename Table>
struct ProgramInstance;

}  // namespace korvath

// Beside a call table's declaration, in namespace korvath and after the
// accessor of its one instance: the check of its member list, and the
// accessor by which the composition test reaches what the program installed.
#define KORVATH_CALL_TABLE(Table, instance)                        \
    template <>                                                   \
    struct ProgramInstance<Table> {                               \
        static constexpr const char* kName = #Table;              \
        static decltype(auto) Get() { return instance(); }        \
    };                                                            \
    static_assert(ListsEveryMember<Table>())

// The same for a state record that lists its calls (Calls()).
#define KORVATH_CALL_RECORD(Record, instance)                      \
    template <>                                                   \
    struct ProgramInstance<Record> {                              \
        static constexpr const char* kName = #Record;             \
        static decltype(auto) Get() { return instance(); }        \
    };                                                            \
    static_assert(ListsItsCalls<Record>())
