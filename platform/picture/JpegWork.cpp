#include "platform/picture/JpegWork.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <vector>

namespace platform {
namespace {

struct JpegComponent {
    int id;
    int64_t blocks;  // as the decoder keeps them, rounded up to whole units of the frame
    bool scanned = false;
    // Per coefficient, the lowest bit the scans so far gave (-1: none yet).
    std::array<int, 64> bits;
};

int JpegWord(const uint8_t* at) { return (at[0] << 8) | at[1]; }

// The place of the marker at or after `at` (its 0xFF), past anything that is
// not a marker, as the decoder skips it; `length` when there is none.
size_t NextJpegMarker(const uint8_t* bytes, size_t length, size_t at) {
    while (at < length) {
        const void* found = std::memchr(bytes + at, 0xFF, length - at);
        if (!found) return length;
        at = static_cast<size_t>(static_cast<const uint8_t*>(found) - bytes);
        if (at + 1 >= length) return length;
        const uint8_t next = bytes[at + 1];
        if (next == 0xFF) {
            ++at;  // a fill byte: the marker follows
        } else if (next == 0x00) {
            at += 2;  // a stuffed 0xFF of entropy-coded data
        } else {
            return at;
        }
    }
    return length;
}

// Comments and application data the decoder does not need: all but APP0
// (JFIF) and APP14 (Adobe), whose few bytes tell the decoder the colours of
// the components. Exif (APP1) gives an orientation the reader does not apply
// and a colour profile (APP2) only names the colours of pixels no painting
// converts, as a PNG's profile; the others are other programs' notes. The
// reader would keep comments, Exif and profiles whole, and turn each comment
// into text.
bool IsJpegNote(uint8_t marker) { return marker == 0xFE || (marker >= 0xE1 && marker <= 0xEF && marker != 0xEE); }

bool IsJpegRestart(uint8_t marker) { return marker >= 0xD0 && marker <= 0xD7; }
bool IsSequentialJpegFrame(uint8_t marker) { return marker == 0xC0 || marker == 0xC1 || marker == 0xC9; }
bool IsProgressiveJpegFrame(uint8_t marker) { return marker == 0xC2 || marker == 0xCA; }
// Frames of the kinds the decoder does not read (lossless, hierarchical).
bool IsOtherJpegFrame(uint8_t marker) {
    return marker == 0xC3 || (marker >= 0xC5 && marker <= 0xC7) || marker == 0xCB || (marker >= 0xCD && marker <= 0xCF);
}

class JpegWalk {
public:
    JpegWalk(const uint8_t* bytes, size_t length, const PictureLimit& limit)
        : bytes_(bytes), length_(length), limit_(limit) {}

    // Why the stream costs more than its picture needs, or empty when it
    // does not; then `kept` holds the stream without its notes, up to its
    // end marker (the decoder reads nothing after it).
    std::string Walk(std::vector<uint8_t>& kept) {
        size_t at = 2;
        size_t stop = length_;  // where the decoder stops, or the stream ends
        for (;;) {
            at = NextJpegMarker(bytes_, length_, at);
            if (at + 2 > length_) break;
            const size_t start = at;
            const uint8_t marker = bytes_[at + 1];
            at += 2;
            if (IsJpegRestart(marker) || marker == 0x01) continue;
            if (marker == 0xD9) {
                stop = at;
                break;
            }
            if (marker == 0xD8 || at + 2 > length_) break;
            const size_t segment = at + 2;
            size_t end = at + static_cast<size_t>(JpegWord(bytes_ + at));
            if (end < segment) {
                // The decoder reads on after the length of a comment, an
                // application segment or a line count too short for it; at
                // any other such segment it stops.
                if (!(marker >= 0xE0 && marker <= 0xEF) && marker != 0xFE && marker != 0xDC) break;
                end = segment;
            }
            if (end > length_) break;
            if (IsJpegNote(marker)) {
                Keep(kept, start);
                from_ = end;
            } else if (marker != 0xDA && ++segments_ > kMaxJpegSegments) {
                return "the JPEG holds more than " + std::to_string(kMaxJpegSegments) + " segments of tables and data";
            }
            if (IsSequentialJpegFrame(marker) || IsProgressiveJpegFrame(marker)) {
                if (!components_.empty()) break;
                if (std::string why = Frame(segment, end, IsProgressiveJpegFrame(marker)); !why.empty()) return why;
            } else if (IsOtherJpegFrame(marker)) {
                break;
            } else if (marker == 0xDA) {
                if (components_.empty()) break;
                if (std::string why = Scan(segment, end); !why.empty()) return why;
            }
            at = end;
        }
        Keep(kept, stop);
        return {};
    }

private:
    // Adds the stream's bytes from where the last note ended up to `to`.
    void Keep(std::vector<uint8_t>& kept, size_t to) {
        kept.insert(kept.end(), bytes_ + from_, bytes_ + to);
        from_ = to;
    }

    std::string Frame(size_t at, size_t end, bool progressive) {
        if (end - at < 6) return {};
        const int height = JpegWord(bytes_ + at + 1);
        const int width = JpegWord(bytes_ + at + 3);
        const int count = bytes_[at + 5];
        if (std::string why = SidesRefusal(width, height, limit_); !why.empty()) return why;
        if (count == 0 || end - at < 6 + size_t{3} * static_cast<size_t>(count)) return {};
        int most[2] = {1, 1};
        for (int i = 0; i < count; ++i) {
            const uint8_t factors = bytes_[at + 7 + 3 * i];
            most[0] = std::max(most[0], factors >> 4);
            most[1] = std::max(most[1], factors & 15);
        }
        // The decoder keeps each component in whole units of the frame: its
        // factors' blocks per unit, as many units as cover the picture.
        const int64_t across = (width + 8 * most[0] - 1) / (8 * most[0]);
        const int64_t down = (height + 8 * most[1] - 1) / (8 * most[1]);
        int64_t blocks = 0;
        for (int i = 0; i < count; ++i) {
            const uint8_t factors = bytes_[at + 7 + 3 * i];
            JpegComponent component{bytes_[at + 6 + 3 * i], across * (factors >> 4) * down * (factors & 15), false, {}};
            component.bits.fill(-1);
            blocks += component.blocks;
            components_.push_back(component);
        }
        progressive_ = progressive;
        budget_ = blocks * 64 * kMaxJpegCoefficientReads;
        return {};
    }

    std::string Scan(size_t at, size_t end) {
        const std::string scan = "the JPEG's scan " + std::to_string(++scans_);
        if (scans_ > kMaxJpegScans) return scan + " is more than a picture needs (" + std::to_string(kMaxJpegScans) + ")";
        if (end - at < 1) return {};
        const size_t count = bytes_[at];
        if (count == 0 || end - at < 4 + 2 * count) return {};
        const size_t spectral = at + 1 + 2 * count;
        const int first = bytes_[spectral], last = bytes_[spectral + 1];
        const int high = bytes_[spectral + 2] >> 4, low = bytes_[spectral + 2] & 15;
        if (progressive_ && (last > 63 || first > last || (first == 0 && last != 0) || (first > 0 && count != 1) ||
                             low > 13 || (high != 0 && low != high - 1))) {
            return scan + " states no step of a progression";
        }
        const int coefficients = progressive_ ? last - first + 1 : 64;
        for (size_t i = 0; i < count; ++i) {
            JpegComponent* component = Find(bytes_[at + 1 + 2 * i]);
            if (!component) return {};
            if (std::string why = Gives(*component, first, last, high, low); !why.empty()) return scan + why;
            reads_ += component->blocks * coefficients;
        }
        if (reads_ > budget_) {
            return scan + " makes the decoder read each coefficient more than " +
                   std::to_string(kMaxJpegCoefficientReads) + " times";
        }
        return {};
    }

    // Whether the scan gives `component` bits no scan gave: a sequential
    // scan the whole component, once; a progressive one, for each
    // coefficient of its band, its first bits or the next lower bit.
    std::string Gives(JpegComponent& component, int first, int last, int high, int low) {
        if (!progressive_) {
            if (component.scanned) return " gives a component again";
            component.scanned = true;
            return {};
        }
        if (first > 0 && component.bits[0] < 0) return " gives a component's detail before its mean";
        for (int k = first; k <= last; ++k) {
            int& bits = component.bits[static_cast<size_t>(k)];
            if (high == 0 ? bits >= 0 : bits != high) return " gives bits of a coefficient again";
            bits = low;
        }
        return {};
    }

    JpegComponent* Find(int id) {
        for (JpegComponent& component : components_)
            if (component.id == id) return &component;
        return nullptr;
    }

    const uint8_t* bytes_;
    size_t length_;
    PictureLimit limit_;
    std::vector<JpegComponent> components_;
    bool progressive_ = false;
    int scans_ = 0;
    int segments_ = 0;
    int64_t reads_ = 0;
    int64_t budget_ = 0;
    size_t from_ = 0;  // where the bytes not yet kept start
};

}  // namespace

std::optional<std::vector<uint8_t>> JpegDecodedSegments(const uint8_t* bytes, size_t length, const PictureLimit& limit,
                                                        std::string* why) {
    std::vector<uint8_t> kept;
    std::string reason = JpegWalk(bytes, length, limit).Walk(kept);
    if (reason.empty()) return kept;
    if (why) *why = std::move(reason);
    return std::nullopt;
}

}  // namespace platform
