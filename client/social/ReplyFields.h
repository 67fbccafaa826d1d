#pragma once

#include "client/support/NumberText.h"

#include <QStringList>
#include <cstdint>
#include <optional>

namespace korvath {

// A chat reply's whole-number field, absent when missing or no number.
inline std::optional<int64_t> ReplyNumber(const QStringList& Msg, int index) {
    if (index >= Msg.size()) return std::nullopt;
    const std::optional<double> value = WholeNumber(Msg[index]);
    return value ? RoundToFit<int64_t>(*value) : std::nullopt;
}

// Whether the reply's first field, its result, is `value`.
inline bool ReplyResult(const QStringList& Msg, int64_t value) { return ReplyNumber(Msg, 0) == value; }

}  // namespace korvath
