#pragma once

#include <cstdint>

namespace korvath::palette {

// The one palette of the default skin, 0xRRGGBB. The skin generator paints
// every picture from these names, and the controls' built-in pictures use the
// same ones, so the whole client keeps one look.
constexpr uint32_t Night = 0x0B1424;        // deepest background: list areas, window bodies
constexpr uint32_t Slate = 0x16243A;        // panels and rows at rest
constexpr uint32_t SlateHover = 0x21365A;   // a row or button under the pointer
constexpr uint32_t SlateActive = 0x2C4F86;  // a selected row, a pressed button
constexpr uint32_t Frame = 0x3A5A8C;        // borders and separators
constexpr uint32_t Accent = 0x4FA3F7;       // title strips, thumbs, focus marks
constexpr uint32_t AccentDim = 0x2F6FB3;    // the accent at rest
constexpr uint32_t Confirm = 0x3DBE7A;      // the OK family of buttons
constexpr uint32_t Danger = 0xE2574C;       // cancel and close buttons
constexpr uint32_t Text = 0xEAF1FB;         // text on dark ground
constexpr uint32_t TextDim = 0x8FA3BF;      // secondary text, disabled pictures
constexpr uint32_t Track = 0x101C30;        // the scroll-bar track
constexpr uint32_t Groove = Track;          // the empty part of a progress bar
constexpr uint32_t Cutout = 0xFFFFFF;       // white: what a window region cuts away

}  // namespace korvath::palette
