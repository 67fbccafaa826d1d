#include "platform/mpq/MpqCrypt.h"

#include <array>

namespace platform {
namespace {

// The format's table of 1,280 keys, from its published seed.
const std::array<uint32_t, 0x500>& CryptTable() {
    static const std::array<uint32_t, 0x500> table = [] {
        std::array<uint32_t, 0x500> t{};
        uint32_t seed = 0x00100001;
        for (uint32_t first = 0; first < 0x100; ++first) {
            for (uint32_t i = 0, at = first; i < 5; ++i, at += 0x100) {
                seed = (seed * 125 + 3) % 0x2AAAAB;
                const uint32_t high = (seed & 0xFFFF) << 16;
                seed = (seed * 125 + 3) % 0x2AAAAB;
                t[at] = high | (seed & 0xFFFF);
            }
        }
        return t;
    }();
    return table;
}

uint32_t Normalised(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c == '/') c = '\\';
    return static_cast<uint8_t>(c);
}

constexpr uint32_t kKeySeed = 0xEEEEEEEE;

uint32_t NextKey(uint32_t key) { return ((~key << 0x15) + 0x11111111) | (key >> 0x0B); }

}  // namespace

uint32_t MpqHash(const QByteArray& name, MpqHashKind kind) {
    uint32_t seed1 = 0x7FED7FED;
    uint32_t seed2 = kKeySeed;
    const uint32_t base = static_cast<uint32_t>(kind) * 0x100;
    for (const char c : name) {
        const uint32_t ch = Normalised(c);
        seed1 = CryptTable()[base + ch] ^ (seed1 + seed2);
        seed2 = ch + seed1 + seed2 + (seed2 << 5) + 3;
    }
    return seed1;
}

void MpqEncrypt(std::vector<uint32_t>& words, uint32_t key) {
    uint32_t seed = kKeySeed;
    for (uint32_t& word : words) {
        seed += CryptTable()[0x400 + (key & 0xFF)];
        const uint32_t plain = word;
        word = plain ^ (key + seed);
        key = NextKey(key);
        seed = plain + seed + (seed << 5) + 3;
    }
}

void MpqDecrypt(std::vector<uint32_t>& words, uint32_t key) {
    uint32_t seed = kKeySeed;
    for (uint32_t& word : words) {
        seed += CryptTable()[0x400 + (key & 0xFF)];
        word ^= key + seed;
        key = NextKey(key);
        seed = word + seed + (seed << 5) + 3;
    }
}

uint32_t MpqHashTableKey() { return MpqHash("(hash table)", MpqHashKind::kKey); }
uint32_t MpqBlockTableKey() { return MpqHash("(block table)", MpqHashKind::kKey); }

}  // namespace platform
