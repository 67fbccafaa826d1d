#include "launch/fmz/FmzDecoder.h"

#include "launch/fmz/FmzHeader.h"
#include "launch/fmz/FmzPieceReader.h"
#include "launch/fmz/FmzPieceWriter.h"

#include <algorithm>
#include <array>

namespace launcher {
namespace {

constexpr unsigned kRingMask = 4095;
constexpr uint32_t kProgressStep = 4096;

FmzStatus Truncated() { return FmzStatus::Fail(FmzError::Unknown, "the FMZ body ends before the uncompressed length"); }

}  // namespace

FmzStatus DecodeFmz(const FmzSource& source, uint64_t inputLength, int16_t ownRevision, const FmzSink& sink,
                    const FmzProgress& progress) {
    FmzPieceReader in(source);
    in.LimitTo(inputLength);
    std::array<uint8_t, FmzHeader::kSize> headerBytes{};
    for (uint8_t& byte : headerBytes) {
        if (!in.Get(byte)) return FmzStatus::Fail(FmzError::NotAcceptable, "the file is shorter than an FMZ header");
    }
    if (!FmzHeader::HasMagic(headerBytes)) return FmzStatus::Fail(FmzError::NotAcceptable, "the file is no FMZ file");
    const FmzHeader header = FmzHeader::FromBytes(headerBytes);
    if (header.writerVersion > ownRevision) {
        return FmzStatus::Fail(FmzError::NotAcceptable, "the FMZ file was written by revision " +
                                                            std::to_string(header.writerVersion) + ", newer than " +
                                                            std::to_string(ownRevision));
    }
    if (header.uncompressedLength < 0) {
        return FmzStatus::Fail(FmzError::NotAcceptable, "the FMZ header gives a negative length");
    }
    // The body is what the header length field leaves of the file, read from
    // the end of the fixed header on.
    const int64_t bodyLength = static_cast<int64_t>(inputLength) - header.headerLength;
    in.LimitTo(static_cast<uint64_t>(std::max<int64_t>(bodyLength, 0)));

    FmzPieceWriter out(sink);
    std::array<uint8_t, kRingMask + 1> ring{};
    unsigned r = 0;
    unsigned flags = 0;
    const uint32_t length = static_cast<uint32_t>(header.uncompressedLength);
    uint32_t produced = 0;
    const auto emit = [&](uint8_t byte) {
        out.Put(byte);
        ring[r] = byte;
        r = (r + 1) & kRingMask;
        ++produced;
        if (produced % kProgressStep == 0 && progress) progress(static_cast<float>(produced) / length);
    };
    while (produced < length) {
        flags >>= 1;
        if ((flags & 0x100) == 0) {
            if (out.failed()) break;
            uint8_t c = 0;
            if (!in.Get(c)) return Truncated();
            flags = c | 0xFF00u;
        }
        if (flags & 1) {
            uint8_t c = 0;
            if (!in.Get(c)) return Truncated();
            emit(c);
        } else {
            uint8_t b1 = 0;
            uint8_t b2 = 0;
            if (!in.Get(b1) || !in.Get(b2)) return Truncated();
            const unsigned p = b1 | ((b2 & 0xF0u) << 4);
            const unsigned n = std::min<uint32_t>((b2 & 0x0Fu) + 3, length - produced);
            for (unsigned k = 0; k < n; ++k) emit(ring[(p + k) & kRingMask]);
        }
    }
    if (!out.Flush()) return FmzStatus::Fail(FmzError::Unknown, "the expanded data could not be written");
    return {};
}

FmzStatus ExpandFmzBytes(std::span<const uint8_t> fmz, int16_t ownRevision, std::vector<uint8_t>& out) {
    const FmzSource source = FmzBufferSource(fmz);
    std::vector<uint8_t> expanded;
    const FmzSink sink = [&](const uint8_t* data, std::size_t size) {
        expanded.insert(expanded.end(), data, data + size);
        return true;
    };
    FmzStatus status = DecodeFmz(source, fmz.size(), ownRevision, sink);
    if (status.ok()) out = std::move(expanded);
    return status;
}

}  // namespace launcher
