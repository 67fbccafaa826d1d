// An FMZ file (a compressed file of a patch package) expanded; and any input
// that is not one compressed and expanded again, which must give it back.
#include "launch/fmz/FmzDecoder.h"
#include "launch/fmz/FmzEncoder.h"
#include "launch/fmz/FmzHeader.h"
#include "launch/fmz/ZrZip.h"

#include <algorithm>
#include <cstdlib>

namespace {

using launcher::FmzHeader;

void ExpandBounded(std::span<const uint8_t> fmz) {
    int64_t limit = 0;
    if (fmz.size() >= FmzHeader::kSize) {
        limit = std::max<int64_t>(FmzHeader::FromBytes(fmz.first<FmzHeader::kSize>()).uncompressedLength, 0);
    }
    int64_t written = 0;
    launcher::FmzBufferSource source(fmz);
    const launcher::FmzStatus status = launcher::DecodeFmz(
        source, fmz.size(), launcher::kOwnRevision, [&](const uint8_t*, size_t n) {
            written += static_cast<int64_t>(n);
            return true;
        });
    // Whatever the body holds, nothing goes beyond the header's length.
    if (written > limit || (status.ok() && written != limit)) std::abort();
}

void RoundTrip(std::span<const uint8_t> plain) {
    std::vector<uint8_t> fmz;
    if (!launcher::CompressFmzBytes(plain, launcher::kOwnRevision, fmz).ok()) return;
    std::vector<uint8_t> back;
    if (!launcher::ExpandFmzBytes(fmz, launcher::kOwnRevision, back).ok()) std::abort();
    if (!std::equal(back.begin(), back.end(), plain.begin(), plain.end())) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::span<const uint8_t> input(data, size);
    if (FmzHeader::HasMagic(input)) {
        ExpandBounded(input);
    } else {
        RoundTrip(input);
    }
    return 0;
}
