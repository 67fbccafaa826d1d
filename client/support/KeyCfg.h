#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace korvath {

// One War3 key layout: 68 Windows virtual-key codes (0 = no key) in fifteen
// fixed groups. The "Def" groups hold each slot's fixed key, which the editor
// never changes; their partners hold the key the user chose.
struct KeyCfg {
    static constexpr int kCount = 68;

    std::array<int16_t, 4> heroDef{};
    std::array<int16_t, 4> hero{};
    std::array<int16_t, 4> skillDef{};
    std::array<int16_t, 4> skill{};
    std::array<int16_t, 6> packDef{};
    std::array<int16_t, 6> pack{};
    std::array<int16_t, 6> key{};
    std::array<int16_t, 6> userKey{};
    std::array<int16_t, 4> com21{};
    std::array<int16_t, 4> com22{};
    std::array<int16_t, 4> com23{};
    std::array<int16_t, 4> com31{};
    std::array<int16_t, 4> com32{};
    std::array<int16_t, 4> com33{};
    std::array<int16_t, 4> com34{};

    // The code at record index 0 … 67, counting through the groups in order.
    int16_t& at(int index);
    int16_t at(int index) const;

    bool operator==(const KeyCfg&) const = default;
};

// Fills `rec` from a key text of exactly 68 comma-separated numbers, or with
// the default layout otherwise. An item that does not fit 16 bits leaves its
// key as it was.
void ReadKeyCfg(const QString& text, KeyCfg& rec);

// The key text: the 68 codes in decimal, in the interleaved text order,
// joined by ",".
QString GetKeyStr(const KeyCfg& rec);

// F1 … F4 for the hero keys, keypad 7, 8, 4, 5, 1, 2 for the item keys, no
// key elsewhere.
void DefUserKey(KeyCfg& rec);

}  // namespace korvath
