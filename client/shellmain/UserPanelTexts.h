#pragma once

#include <QString>
#include <array>

namespace korvath {

struct UserInfo;

// The user panel's five lines: nickname, number, level, gold, gift money.
std::array<QString, 5> UserPanelLines(const UserInfo& me);

// The statistics panel: label 0 "exp/threshold", labels 1 to 9 the counts of
// the total, kind 1 and kind 2, labels 10 to 12 their rates, and the
// experience bar's width (76 pixels at the threshold, not limited).
struct PlayInfoTexts {
    std::array<QString, 13> labels;
    float progressWidth = 0;
};
PlayInfoTexts PlayInfoOf(const UserInfo& me);

}  // namespace korvath
