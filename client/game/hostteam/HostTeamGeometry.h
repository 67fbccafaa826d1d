#pragma once

#include <cstdint>

namespace korvath::hostteam {

// Places of the host-team panel, in pixels of the panel.
inline constexpr int kPanelWidth = 733;
inline constexpr int kPanelHeight = 332;

// Top of slot row i: the three groups lie 7 pixels further apart than the
// rows inside a group.
constexpr int RowTop(int i) { return i <= 4 ? 44 + 24 * i : (i <= 9 ? 51 + 24 * i : 58 + 24 * i); }
// The slot-menu button of row i, 2 pixels above its row.
constexpr int ChoseTop(int i) { return RowTop(i) - 2; }
// The group spots of team 1, team 2 and the extra slot.
constexpr int SpotTop(int t) { return 42 + 127 * t; }
constexpr int TabTop(int k) { return 13 + 77 * k; }

inline constexpr int kChoseLeft = 285;
inline constexpr int kNameLeft = 128;
inline constexpr int kLevelLeft = 318;
inline constexpr int kWarTeamLeft = 388;
inline constexpr int kReadyLeft = 490;
inline constexpr int kSpotLeft = 54;
inline constexpr int kMenuLeft = 125;
inline constexpr int kListLeft = 540;

// Colours, 0xRRGGBB.
inline constexpr uint32_t kCyan = 0x00FFFF;
inline constexpr uint32_t kWhite = 0xFFFFFF;
inline constexpr uint32_t kGrey = 0x808080;
inline constexpr uint32_t kPurple = 0xB61EE1;
inline constexpr uint32_t kLightYellow = 0xFFFF80;
inline constexpr uint32_t kHoverYellow = 0xF6F876;
inline constexpr uint32_t kMagenta = 0xFF00FF;
inline constexpr uint32_t kFieldBlue = 0x043A73;

}  // namespace korvath::hostteam
