/*
 * Compresses with LZSS: bytes that already occurred in a 4096-byte ring become a reference of 2
 * bytes, others stay literals. EncodeFmz keeps up to 18 bytes of look-ahead in LzssWindow, asks it
 * for the longest match, gives the item to GroupBuilder and moves the window on by the bytes
 * coded. Groups follow the header through FmzPieceWriter to the sink. The window relies on the
 * order of calls: a slot is unlinked before new input overwrites it, and a position is linked only
 * as it is coded.
 */
#include "launch/fmz/FmzEncoder.h"

#include "launch/fmz/FmzHeader.h"
#include "launch/fmz/FmzPieceReader.h"
#include "launch/fmz/FmzPieceWriter.h"

#include <array>
#include <limits>

namespace launcher {
namespace {

constexpr int kRingSize = 4096;
constexpr int kRingMask = kRingSize - 1;
// A reference keeps length - 3 in 4 bits, hence 3 to 18, and a ring position in 12 bits, hence
// 4096 slots.
constexpr int kMaxMatch = 18;
constexpr int kMinMatch = 3;
constexpr int kNone = -1;
constexpr uint64_t kProgressStep = 4096;

// The coder's ring with its look-ahead and the index of coded positions.
// The ring holds kMaxMatch extra bytes that repeat its first ones, so that a
// comparison may run past its end; it starts with blanks, which no reference
// reaches because only coded positions are ever linked.
class LzssWindow {
public:
    LzssWindow() {
        ring_.fill(0x20);
        head_.fill(kNone);
        keyOf_.fill(kNone);
    }

    uint8_t At(int pos) const { return ring_[pos]; }

    void Store(int pos, uint8_t byte) {
        ring_[pos] = byte;
        // Byte 5 also goes to index 4101, so a match that starts at slot 4095 reads on without
        // wrapping.
        if (pos < kMaxMatch) ring_[pos + kRingSize] = byte;
    }

    // The longest earlier match of the bytes at `r`, newest candidate first;
    // a later candidate wins only with a longer match.
    void FindMatch(int r, int& bestLength, int& bestPos) const {
        bestLength = 0;
        bestPos = 0;
        // Positions whose next two bytes agree share a key, so this one chain holds every match
        // long enough for a reference. A candidate may overlap the look-ahead: in a run of equal
        // bytes, r - 1 matches all 18.
        for (int c = head_[Key(r)]; c != kNone; c = next_[c]) {
            int m = 0;
            while (m < kMaxMatch && ring_[c + m] == ring_[r + m]) ++m;
            if (m > bestLength) {
                bestLength = m;
                bestPos = c;
                if (m == kMaxMatch) break;
            }
        }
    }

    void Link(int pos) {
        const int key = Key(pos);
        keyOf_[pos] = static_cast<int16_t>(key);
        prev_[pos] = kNone;
        next_[pos] = head_[key];
        if (head_[key] != kNone) prev_[head_[key]] = static_cast<int16_t>(pos);
        head_[key] = static_cast<int16_t>(pos);
    }

    void Unlink(int pos) {
        // A slot not linked yet holds kNone, so the calls of the first lap change nothing.
        const int key = keyOf_[pos];
        if (key == kNone) return;
        if (prev_[pos] != kNone) {
            next_[prev_[pos]] = next_[pos];
        } else {
            head_[key] = next_[pos];
        }
        if (next_[pos] != kNone) prev_[next_[pos]] = prev_[pos];
        keyOf_[pos] = kNone;
    }

private:
    // The first byte and the low half of the second.
    int Key(int pos) const { return (ring_[pos] | (ring_[pos + 1] << 8)) & 0x0FFF; }

    std::array<uint8_t, kRingSize + kMaxMatch> ring_;
    // The newest position of each key; next_ leads to older ones and prev_ back, so Unlink needs
    // no search.
    std::array<int16_t, kRingSize> head_;
    std::array<int16_t, kRingSize> next_{};
    std::array<int16_t, kRingSize> prev_{};
    std::array<int16_t, kRingSize> keyOf_;
};

// One flag byte and up to eight items.
class GroupBuilder {
public:
    bool full() const { return items_ == 8; }

    void Literal(uint8_t byte) {
        // A set bit marks a literal, lowest bit first; a reference leaves its bit 0.
        bytes_[0] |= static_cast<uint8_t>(1u << items_);
        bytes_[size_++] = byte;
        ++items_;
    }

    void Reference(int pos, int length) {
        // The position is a ring index, not a distance: pos 0xABC with length 7 gives the bytes BC
        // A4.
        bytes_[size_++] = static_cast<uint8_t>(pos & 0xFF);
        bytes_[size_++] = static_cast<uint8_t>(((pos >> 4) & 0xF0) | (length - kMinMatch));
        ++items_;
    }

    void WriteTo(FmzPieceWriter& out) {
        if (items_ > 0) out.Put(bytes_.data(), size_);
        bytes_[0] = 0;
        size_ = 1;
        items_ = 0;
    }

private:
    std::array<uint8_t, 1 + 8 * 2> bytes_{};
    std::size_t size_ = 1;
    int items_ = 0;
};

}  // namespace

FmzStatus EncodeFmz(const FmzSource& source, uint64_t inputLength, int16_t revision, const FmzSink& sink,
                    const FmzProgress& progress) {
    if (inputLength < kFmzMinInputLength) {
        return FmzStatus::Fail(FmzError::CompressInputTooShort,
                               "the input has " + std::to_string(inputLength) + " bytes, fewer than 100");
    }
    if (inputLength > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return FmzStatus::Fail(FmzError::Unknown, "the input is too long for an FMZ header");
    }
    FmzPieceReader in(source);
    in.LimitTo(inputLength);
    LzssWindow window;
    uint64_t read = 0;
    int lookAhead = 0;
    while (lookAhead < kMaxMatch) {
        uint8_t c = 0;
        if (!in.Get(c)) return FmzStatus::Fail(FmzError::Unknown, "the input ended early");
        window.Store(lookAhead++, c);
        ++read;
    }
    const std::array<uint8_t, 3> start{window.At(0), window.At(1), window.At(2)};
    if (FmzHeader::HasMagic(start)) {
        return FmzStatus::Fail(FmzError::AlreadyCompressed, "the input begins with \"FMZ\"");
    }

    FmzPieceWriter out(sink);
    FmzHeader header;
    header.uncompressedLength = static_cast<int32_t>(inputLength);
    header.writerVersion = revision;
    const auto headerBytes = header.ToBytes();
    out.Put(headerBytes.data(), headerBytes.size());

    GroupBuilder group;
    int r = 0;
    while (lookAhead > 0) {
        int length = 0;
        int pos = 0;
        window.FindMatch(r, length, pos);
        // After the input ends, slots past the look-ahead still hold old bytes that can match by
        // chance; with 5 bytes left, a match of 18 is cut to 5.
        length = std::min(length, lookAhead);
        if (group.full()) group.WriteTo(out);
        if (length < kMinMatch) {
            group.Literal(window.At(r));
            length = 1;
        } else {
            group.Reference(pos, length);
        }
        for (int i = 0; i < length; ++i) {
            const int s = (r + kMaxMatch) & kRingMask;
            // The slot just past the look-ahead, 12 when r is 4090, holds the oldest byte. It must
            // leave its chain now, or FindMatch could offer a position whose bytes are gone.
            window.Unlink(s);
            uint8_t c = 0;
            if (read < inputLength) {
                if (!in.Get(c)) return FmzStatus::Fail(FmzError::Unknown, "the input ended early");
                window.Store(s, c);
                ++read;
                if (read % kProgressStep == 0 && progress) progress(static_cast<float>(read) / inputLength);
            } else {
                --lookAhead;
            }
            // Positions inside a reference are linked too, so later matches can begin there.
            window.Link(r);
            r = (r + 1) & kRingMask;
        }
    }
    group.WriteTo(out);
    // A refused piece does not stop the loop above; the writer drops the rest and the failure
    // shows here.
    if (!out.Flush()) return FmzStatus::Fail(FmzError::Unknown, "the FMZ file could not be written");
    return {};
}

FmzStatus CompressFmzBytes(std::span<const uint8_t> data, int16_t revision, std::vector<uint8_t>& out) {
    const FmzSource source = FmzBufferSource(data);
    // Collected apart, so a failure leaves `out` alone.
    std::vector<uint8_t> compressed;
    const FmzSink sink = [&](const uint8_t* bytes, std::size_t size) {
        compressed.insert(compressed.end(), bytes, bytes + size);
        return true;
    };
    FmzStatus status = EncodeFmz(source, data.size(), revision, sink);
    if (status.ok()) out = std::move(compressed);
    return status;
}

}  // namespace launcher
