#include "launch/core/UpdateVersion.h"

#include <gtest/gtest.h>

namespace launcher::test {
namespace {

std::optional<UpdateVersion> Dotted(const char* text) { return UpdateVersion::FromDotted(QString::fromLatin1(text)); }

TEST(UpdateVersion, FourPlainNumbersAreAVersion) {
    const struct {
        const char* text;
        bool version;
    } dotted[] = {
        {"1.0.2.7", true},   {"0.0.2.7", true},          {"1.0.02.7", true},   {"1.0.2.999999999", true},
        {"1.0.2", false},    {"1.0.2.7.1", false},       {"1.0.\x12.7", false}, {" 1.0.2.7", false},
        {"1.0.2.+7", false}, {"1.0.2.7a", false},        {"1..2.7", false},     {"1.0.2.1000000000", false},
        {"", false},         {"1.0.2.7\r", false},
    };
    for (const auto& c : dotted) EXPECT_EQ(Dotted(c.text).has_value(), c.version) << c.text;

    const struct {
        const char* name;
        const char* version;  // null: none
    } names[] = {
        {"p_1_0_2_6.exe", "1.0.2.6"},     {"Patch-X_2_1_0_15.EXE", "2.1.0.15"}, {"1_0_2_6.exe", "1.0.2.6"},
        {"backup_3000_1_1_1.exe", "3000.1.1.1"}, {"p_1_0_2.exe", nullptr},      {"p_1_0_2_6", nullptr},
        {"p_1_0_2_6.exe.part", nullptr},  {"p_+1_0_2_6.exe", nullptr},          {"p_1_0__6.exe", nullptr},
        {"p_x_0_2_6.exe", nullptr},       {"p_1.5_0_0_0.exe", nullptr},
    };
    for (const auto& c : names) {
        EXPECT_EQ(UpdateVersion::FromPackageName(QString::fromLatin1(c.name)), c.version ? Dotted(c.version) : std::nullopt)
            << c.name;
    }
}

// However many digits a part has: 1.0.2.100 is older than 1.0.3.0, and not
// the same version.
TEST(UpdateVersion, PartsCompareAsNumbers) {
    const struct {
        const char* older;
        const char* newer;
    } orders[] = {
        {"1.0.2.100", "1.0.3.0"}, {"1.0.2.99", "1.0.2.100"}, {"1.0.9.99", "1.0.10.0"},
        {"1.99.99.99", "2.0.0.0"}, {"1.0.2.6", "1.0.2.7"},   {"0.999999999.0.0", "1.0.0.0"},
    };
    for (const auto& c : orders) {
        EXPECT_LT(*Dotted(c.older), *Dotted(c.newer)) << c.older << " < " << c.newer;
        EXPECT_NE(*Dotted(c.older), *Dotted(c.newer)) << c.older << " != " << c.newer;
    }
    EXPECT_EQ(*Dotted("1.0.02.7"), *Dotted("1.0.2.7"));
}

}  // namespace
}  // namespace launcher::test
