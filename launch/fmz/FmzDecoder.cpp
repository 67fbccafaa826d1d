#include "launch/fmz/FmzDecoder.h"

#include "launch/fmz/FmzHeader.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>

namespace launcher {
namespace {

constexpr unsigned kFmzDecoderRingSize = 4096;
constexpr unsigned kFmzDecoderRingMask = kFmzDecoderRingSize - 1;
constexpr uint32_t kFmzDecoderProgressStep = 4096;
// A whole group at most: a flag byte and eight references.
constexpr std::size_t kGroupInput = 17;
constexpr std::size_t kGroupOutput = 8 * 18;
// The streaming output: the ring's worth of history and room for pieces.
constexpr std::size_t kWindowRoom = 4 * kFmzPieceSize;

FmzStatus Truncated() {
    return FmzStatus::Fail(FmzError::Unknown, "the FMZ body ends before the uncompressed length", "压缩文件不完整");
}

// The checks of the 12-byte header; the header when it is acceptable.
std::optional<FmzHeader> AcceptHeader(std::span<const uint8_t, FmzHeader::kSize> bytes, int16_t ownRevision,
                                      FmzStatus& status) {
    if (!FmzHeader::HasMagic(bytes)) {
        status = FmzStatus::Fail(FmzError::NotAcceptable, "the file is no FMZ file");
        return std::nullopt;
    }
    const FmzHeader header = FmzHeader::FromBytes(bytes);
    if (header.writerVersion > ownRevision) {
        status = FmzStatus::Fail(FmzError::NotAcceptable, "the FMZ file was written by revision " +
                                                              std::to_string(header.writerVersion) + ", newer than " +
                                                              std::to_string(ownRevision));
        return std::nullopt;
    }
    if (header.uncompressedLength < 0) {
        status = FmzStatus::Fail(FmzError::NotAcceptable, "the FMZ header gives a negative length");
        return std::nullopt;
    }
    return header;
}

// The body is what the header length field leaves of the file, read from
// the end of the fixed header on.
uint64_t BodyLength(uint64_t inputLength, const FmzHeader& header) {
    return static_cast<uint64_t>(std::max<int64_t>(static_cast<int64_t>(inputLength) - header.headerLength, 0));
}

// The body's code stream, decoded in runs over bytes in memory. The output
// goes to out[pos] on; out[0, pos) holds the latest output, at least the
// ring's 4096 bytes once that many were produced, so a reference copies
// straight from the output. Ring positions not written yet read as zeros.
class BodyExpander {
public:
    enum class Stop { Done, NeedInput, NeedRoom };

    explicit BodyExpander(uint32_t length) : remaining_(length) {}

    uint64_t produced() const { return produced_; }

    // Decodes until the output is complete, the input in [in, end) does not
    // hold the next item whole, or out[pos, cap) has no room for it.
    Stop Run(const uint8_t*& in, const uint8_t* end, uint8_t* out, std::size_t& pos, std::size_t cap) {
        while (remaining_ > 0) {
            if ((flags_ >> 1 & 0x100) == 0 && static_cast<std::size_t>(end - in) >= kGroupInput &&
                cap - pos >= kGroupOutput && remaining_ >= kGroupOutput) {
                Group(in, out, pos);
                continue;
            }
            const Stop stop = Item(in, end, out, pos, cap);
            if (stop != Stop::Done) return stop;
        }
        return Stop::Done;
    }

private:
    // A whole group of eight items, with input and room for all of them.
    void Group(const uint8_t*& in, uint8_t* out, std::size_t& pos) {
        const unsigned flag = *in++;
        if (flag == 0xFF) {
            std::memcpy(out + pos, in, 8);
            in += 8;
            Advance(pos, 8);
        } else {
            for (unsigned item = 0; item < 8; ++item) {
                if (flag >> item & 1) {
                    out[pos] = *in++;
                    Advance(pos, 1);
                } else {
                    Copy(in[0], in[1], (in[1] & 0x0Fu) + 3, out, pos);
                    in += 2;
                }
            }
        }
        flags_ = 0;
    }

    // One item, checking that its input and its room are there.
    Stop Item(const uint8_t*& in, const uint8_t* end, uint8_t* out, std::size_t& pos, std::size_t cap) {
        unsigned flags = flags_ >> 1;
        const uint8_t* at = in;
        if ((flags & 0x100) == 0) {
            if (at == end) return Stop::NeedInput;
            flags = *at++ | 0xFF00u;
        }
        if (flags & 1) {
            if (at == end) return Stop::NeedInput;
            if (pos == cap) return Stop::NeedRoom;
            out[pos] = *at++;
            Advance(pos, 1);
        } else {
            if (end - at < 2) return Stop::NeedInput;
            const unsigned n = std::min<uint32_t>((at[1] & 0x0Fu) + 3, remaining_);
            if (cap - pos < n) return Stop::NeedRoom;
            Copy(at[0], at[1], n, out, pos);
            at += 2;
        }
        flags_ = flags;
        in = at;
        return Stop::Done;
    }

    // A reference: n bytes from ring position p, one after the other, so a
    // copy may run on into the bytes it produces.
    void Copy(uint8_t b1, uint8_t b2, unsigned n, uint8_t* out, std::size_t& pos) {
        const unsigned p = b1 | ((b2 & 0xF0u) << 4);
        const unsigned r = static_cast<unsigned>(produced_) & kFmzDecoderRingMask;
        const std::size_t distance = ((r - p - 1) & kFmzDecoderRingMask) + 1;
        uint8_t* to = out + pos;
        // Signed, so that reading `back` bytes behind position k never forms an
        // index that wraps around the address space.
        const std::ptrdiff_t back = static_cast<std::ptrdiff_t>(distance);
        if (produced_ < distance) {
            // The ring's first pass: what was not written yet is zero.
            for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(n); ++k) {
                to[k] = static_cast<std::ptrdiff_t>(produced_) + k < back ? 0 : to[k - back];
            }
        } else if (distance >= n) {
            std::memcpy(to, to - distance, n);
        } else {
            for (std::ptrdiff_t k = 0; k < static_cast<std::ptrdiff_t>(n); ++k) to[k] = to[k - back];
        }
        Advance(pos, n);
    }

    void Advance(std::size_t& pos, unsigned n) {
        pos += n;
        produced_ += n;
        remaining_ -= n;
    }

    unsigned flags_ = 0;  // the flag register; bits 8 on count the group's items left
    uint32_t remaining_;
    uint64_t produced_ = 0;
};

// Hears each multiple of 4096 bytes produced, once.
class ProgressSteps {
public:
    ProgressSteps(const FmzProgress& progress, uint32_t length) : progress_(progress), length_(length) {}

    void Reached(uint64_t produced) {
        for (; next_ <= produced; next_ += kFmzDecoderProgressStep) {
            if (progress_) progress_(static_cast<float>(next_) / length_);
        }
    }

private:
    const FmzProgress& progress_;
    uint32_t length_;
    uint64_t next_ = kFmzDecoderProgressStep;
};

// Reads up to `capacity` bytes from `source` into `buffer`; fewer only at
// the end of the input.
std::size_t ReadFull(const FmzSource& source, uint8_t* buffer, std::size_t capacity) {
    std::size_t got = 0;
    while (got < capacity) {
        const std::size_t piece = std::min(source(buffer + got, capacity - got), capacity - got);
        if (piece == 0) break;
        got += piece;
    }
    return got;
}

}  // namespace

FmzStatus DecodeFmz(const FmzSource& source, uint64_t inputLength, int16_t ownRevision, const FmzSink& sink,
                    const FmzProgress& progress) {
    std::array<uint8_t, FmzHeader::kSize> headerBytes{};
    if (inputLength < FmzHeader::kSize || ReadFull(source, headerBytes.data(), FmzHeader::kSize) < FmzHeader::kSize) {
        return FmzStatus::Fail(FmzError::NotAcceptable, "the file is shorter than an FMZ header");
    }
    FmzStatus status;
    const std::optional<FmzHeader> header = AcceptHeader(headerBytes, ownRevision, status);
    if (!header) return status;
    uint64_t unread = BodyLength(inputLength, *header);

    const uint32_t length = static_cast<uint32_t>(header->uncompressedLength);
    BodyExpander expander(length);
    ProgressSteps steps(progress, length);
    std::vector<uint8_t> input(kFmzPieceSize + kGroupInput);
    const uint8_t* in = input.data();
    const uint8_t* inEnd = input.data();
    std::vector<uint8_t> window(kFmzDecoderRingSize + kWindowRoom);
    std::size_t pos = 0;
    std::size_t flushed = 0;
    const auto flush = [&] {
        const bool written = pos == flushed || sink(window.data() + flushed, pos - flushed);
        flushed = pos;
        return written;
    };
    for (;;) {
        const BodyExpander::Stop stop = expander.Run(in, inEnd, window.data(), pos, window.size());
        steps.Reached(expander.produced());
        if (stop == BodyExpander::Stop::Done) break;
        if (stop == BodyExpander::Stop::NeedRoom) {
            if (!flush()) return FmzStatus::Fail(FmzError::Unknown, "the expanded data could not be written");
            // The ring's worth stays as history.
            std::memmove(window.data(), window.data() + pos - kFmzDecoderRingSize, kFmzDecoderRingSize);
            pos = flushed = kFmzDecoderRingSize;
            continue;
        }
        // The part of an item that is there moves to the front; the rest follows.
        const std::size_t kept = static_cast<std::size_t>(inEnd - in);
        std::memmove(input.data(), in, kept);
        const std::size_t wanted = static_cast<std::size_t>(std::min<uint64_t>(input.size() - kept, unread));
        const std::size_t got = wanted == 0 ? 0 : ReadFull(source, input.data() + kept, wanted);
        if (got == 0) return Truncated();
        unread -= got;
        in = input.data();
        inEnd = input.data() + kept + got;
    }
    if (!flush()) return FmzStatus::Fail(FmzError::Unknown, "the expanded data could not be written");
    return {};
}

FmzStatus ExpandFmzInto(std::span<const uint8_t> fmz, int16_t ownRevision, std::span<uint8_t> out) {
    if (fmz.size() < FmzHeader::kSize) return FmzStatus::Fail(FmzError::NotAcceptable, "the file is shorter than an FMZ header");
    FmzStatus status;
    const std::optional<FmzHeader> header = AcceptHeader(fmz.first<FmzHeader::kSize>(), ownRevision, status);
    if (!header) return status;
    const uint32_t length = static_cast<uint32_t>(header->uncompressedLength);
    if (out.size() < length) {
        return FmzStatus::Fail(FmzError::Unknown, "the output holds " + std::to_string(out.size()) + " bytes, not the " +
                                                      std::to_string(length) + " the FMZ header gives");
    }
    const std::span<const uint8_t> body =
        fmz.subspan(FmzHeader::kSize).first(std::min<uint64_t>(fmz.size() - FmzHeader::kSize, BodyLength(fmz.size(), *header)));
    // The output is never more than the body can give.
    const std::size_t room = static_cast<std::size_t>(std::min<uint64_t>(length, kFmzMaxExpansion * body.size()));
    BodyExpander expander(length);
    const uint8_t* in = body.data();
    std::size_t pos = 0;
    if (expander.Run(in, body.data() + body.size(), out.data(), pos, room) != BodyExpander::Stop::Done) return Truncated();
    return {};
}

FmzStatus ExpandFmzBytes(std::span<const uint8_t> fmz, int16_t ownRevision, std::vector<uint8_t>& out) {
    if (fmz.size() < FmzHeader::kSize) return FmzStatus::Fail(FmzError::NotAcceptable, "the file is shorter than an FMZ header");
    FmzStatus status;
    const std::optional<FmzHeader> header = AcceptHeader(fmz.first<FmzHeader::kSize>(), ownRevision, status);
    if (!header) return status;
    const uint64_t body = std::min<uint64_t>(fmz.size() - FmzHeader::kSize, BodyLength(fmz.size(), *header));
    const uint32_t length = static_cast<uint32_t>(header->uncompressedLength);
    // A body that cannot give the length fails before any output is made.
    if (length > kFmzMaxExpansion * body) return Truncated();
    std::vector<uint8_t> expanded(length);
    status = ExpandFmzInto(fmz, ownRevision, expanded);
    if (status.ok()) out = std::move(expanded);
    return status;
}

}  // namespace launcher
