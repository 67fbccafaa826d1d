#include "replay/support/HexText.h"

#include <array>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace quillbay {
namespace {

// Each byte's two digits and the space after them in the low three bytes of
// a word; the fourth is the spare that the next byte overwrites.
constexpr std::array<uint32_t, 256> kSpacedHex = [] {
    constexpr char kDigits[] = "0123456789ABCDEF";
    std::array<uint32_t, 256> table{};
    for (uint32_t b = 0; b < 256; ++b) {
        const auto high = static_cast<uint8_t>(kDigits[b >> 4]);
        const auto low = static_cast<uint8_t>(kDigits[b & 0x0F]);
        table[b] = high | (low << 8) | (uint32_t{' '} << 16);
    }
    return table;
}();

#if defined(__x86_64__)

// Shuffle indexes that spread 8 digit pairs (16 bytes: high, low, ...) over
// 24 output bytes with a gap after each pair; 0x80 leaves a zero, which the
// space pattern then fills. `first` is the output position of the mask.
constexpr std::array<uint8_t, 16> SpreadMask(int first, int pairBase)
{
    std::array<uint8_t, 16> mask{};
    for (int i = 0; i < 16; ++i) {
        const int j = first + i;
        const int pair = j / 3 - pairBase;
        const int digit = j % 3;
        mask[static_cast<size_t>(i)] = digit == 2 || pair < 0 || pair > 7 ? 0x80 : static_cast<uint8_t>(2 * pair + digit);
    }
    return mask;
}

constexpr std::array<uint8_t, 16> SpacePattern(int first)
{
    std::array<uint8_t, 16> pattern{};
    for (int i = 0; i < 16; ++i) pattern[static_cast<size_t>(i)] = (first + i) % 3 == 2 ? ' ' : 0;
    return pattern;
}

__m128i Load(const std::array<uint8_t, 16>& bytes) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes.data())); }

// 16 bytes at a time: the nibbles looked up as digits with a byte shuffle,
// the digit pairs spread over three 16-byte stores with the spaces laid in.
__attribute__((target("ssse3"))) size_t WriteSpacedHexWide(char* out, const uint8_t* bytes, size_t count)
{
    static constexpr std::array<uint8_t, 16> kDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                                        '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
    static constexpr auto kOut0 = SpreadMask(0, 0);
    static constexpr auto kOut1Low = SpreadMask(16, 0);
    static constexpr auto kOut1High = SpreadMask(16, 8);
    static constexpr auto kOut2 = SpreadMask(32, 8);
    static constexpr auto kSpaces0 = SpacePattern(0);
    static constexpr auto kSpaces1 = SpacePattern(16);
    static constexpr auto kSpaces2 = SpacePattern(32);
    const __m128i digits = Load(kDigits);
    const __m128i nibble = _mm_set1_epi8(0x0F);
    size_t done = 0;
    for (; done + 16 <= count; done += 16, out += 48) {
        const __m128i in = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + done));
        const __m128i high = _mm_shuffle_epi8(digits, _mm_and_si128(_mm_srli_epi16(in, 4), nibble));
        const __m128i low = _mm_shuffle_epi8(digits, _mm_and_si128(in, nibble));
        const __m128i first = _mm_unpacklo_epi8(high, low);   // pairs of bytes 0..7
        const __m128i second = _mm_unpackhi_epi8(high, low);  // pairs of bytes 8..15
        const __m128i out0 = _mm_or_si128(_mm_shuffle_epi8(first, Load(kOut0)), Load(kSpaces0));
        const __m128i out1 = _mm_or_si128(
            _mm_or_si128(_mm_shuffle_epi8(first, Load(kOut1Low)), _mm_shuffle_epi8(second, Load(kOut1High))),
            Load(kSpaces1));
        const __m128i out2 = _mm_or_si128(_mm_shuffle_epi8(second, Load(kOut2)), Load(kSpaces2));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out), out0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 16), out1);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 32), out2);
    }
    return done;
}

// The bytes the wide form took (a multiple of 16); 0 where the processor
// lacks the byte shuffle.
size_t WideHex(char* out, const uint8_t* bytes, size_t count)
{
    static const bool available = __builtin_cpu_supports("ssse3");
    return available ? WriteSpacedHexWide(out, bytes, count) : 0;
}

#else

size_t WideHex(char*, const uint8_t*, size_t) { return 0; }

#endif

}  // namespace

char* WriteSpacedHex(char* out, const uint8_t* bytes, size_t count)
{
    const size_t wide = WideHex(out, bytes, count);
    out += wide * 3;
    for (size_t i = wide; i < count; ++i) {
        std::memcpy(out, &kSpacedHex[bytes[i]], sizeof(uint32_t));
        out += 3;
    }
    return out;
}

}  // namespace quillbay
