#pragma once

#include <QString>
#include <array>
#include <compare>
#include <cstdint>
#include <optional>

namespace launcher {

// A version of the program folder: four whole numbers, compared part by part
// as numbers, so that 1.0.2.100 is older than 1.0.3.0 however many digits a
// part has.
class UpdateVersion {
public:
    // "1.0.2.7": four parts of plain digits between dots; absent for any
    // other text (blanks, signs, a fifth part, a part of more than nine digits).
    static std::optional<UpdateVersion> FromDotted(const QString& text);
    // The version a package file's name carries ("p_1_0_2_7.exe"): a name of
    // exactly two "."-separated parts whose first ends in four
    // "_"-separated parts of plain digits; absent for any other name.
    static std::optional<UpdateVersion> FromPackageName(const QString& name);

    auto operator<=>(const UpdateVersion&) const = default;

private:
    static std::optional<UpdateVersion> FromParts(const QStringList& parts);

    std::array<uint32_t, 4> parts_{};
};

}  // namespace launcher
