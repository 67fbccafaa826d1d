#pragma once

#include "client/support/ErrorLog.h"
#include "client/support/NumberText.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <type_traits>

namespace korvath::replyfields {

inline QString Field(const QStringList& Msg, qsizetype i) { return i >= 0 && i < Msg.size() ? Msg.at(i) : QString(); }

// The field read at the width of its wire field (unsigned, `Wire` bits) and
// kept bit for bit in `T`: a seat of 65535 stays 65535 as a 16-bit number;
// none, logged, when the text is not such a number.
template <typename Wire, typename T = Wire>
std::optional<T> Number(const QStringList& Msg, qsizetype i, int type) {
    static_assert(std::is_unsigned_v<Wire> && sizeof(Wire) == sizeof(T));
    const std::optional<Wire> value = i < Msg.size() ? ReadNumber<Wire>(Msg.at(i)) : std::nullopt;
    if (!value) {
        WriteLog(QStringLiteral("RecMsg_%1: field %2 \"%3\" is not a fitting number").arg(type).arg(i).arg(Field(Msg, i)));
        return std::nullopt;
    }
    return static_cast<T>(*value);
}

// True when `Msg` holds at least `count` fields; otherwise one log line.
inline bool Holds(const QStringList& Msg, qsizetype count, int type) {
    if (Msg.size() >= count) return true;
    WriteLog(QStringLiteral("RecMsg_%1: %2 fields where %3 are needed; dropped").arg(type).arg(Msg.size()).arg(count));
    return false;
}

}  // namespace korvath::replyfields
