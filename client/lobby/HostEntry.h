#pragma once

#include "client/catalog/HostRecord.h"

#include <QStringList>
#include <optional>

namespace korvath {

// Fields one host takes in the host messages.
inline constexpr int kHostEntryFields = 13;

// The host entry at fields `first` … `first` + 12, with `inUse` 1. A field that
// does not fit its target leaves it 0 or empty; an address above 2147483647
// is kept as its signed 32-bit form; two side names make the name
// "A vs B". None when the list ends before the entry does.
std::optional<HostRecord> ReadHostEntry(const QStringList& fields, qsizetype first);

// Whether `fields` holds `count` items of `width` fields from `first` on.
bool HoldsItems(const QStringList& fields, qsizetype first, qsizetype count, qsizetype width);

}  // namespace korvath
