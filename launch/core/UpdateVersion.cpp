/*
 * Reads four-part versions from dotted text or package names; both ways end in FromParts, which
 * yields a version only when each part is plain digits.
 */
#include "launch/core/UpdateVersion.h"

#include <QStringList>

namespace launcher {
namespace {

// Nine digits always fit the part's 32 bits.
constexpr qsizetype kMostPartDigits = 9;

std::optional<uint32_t> PlainPart(const QString& text) {
    if (text.isEmpty() || text.size() > kMostPartDigits) return std::nullopt;
    uint32_t value = 0;
    // Compared with ASCII digits, so signs, blanks and other scripts' digits are refused.
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

}  // namespace

std::optional<UpdateVersion> UpdateVersion::FromParts(const QStringList& parts) {
    if (parts.size() != 4) return std::nullopt;
    UpdateVersion version;
    for (qsizetype i = 0; i < 4; ++i) {
        const std::optional<uint32_t> part = PlainPart(parts.at(i));
        if (!part) return std::nullopt;
        version.parts_[static_cast<std::size_t>(i)] = *part;
    }
    return version;
}

std::optional<UpdateVersion> UpdateVersion::FromDotted(const QString& text) {
    // The split keeps empty parts, so "1..2.3" has four parts and fails on the empty one.
    return FromParts(text.split(QLatin1Char('.')));
}

std::optional<UpdateVersion> UpdateVersion::FromPackageName(const QString& name) {
    const QStringList parts = name.split(QLatin1Char('.'));
    if (parts.size() != 2) return std::nullopt;
    const QStringList numbers = parts.first().split(QLatin1Char('_'));
    if (numbers.size() < 4) return std::nullopt;
    // "p_1_0_2_7" gives five parts; mid(1) leaves "1", "0", "2", "7".
    return FromParts(numbers.mid(numbers.size() - 4));
}

}  // namespace launcher
