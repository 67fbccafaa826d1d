#pragma once

#include "launch/fmz/FmzIo.h"
#include "launch/fmz/FmzStatus.h"

#include <cstdint>
#include <span>
#include <vector>

namespace launcher {

// The most a body byte can give: a reference of 2 bytes copies up to 18.
inline constexpr uint64_t kFmzMaxExpansion = 9;

// Expands the FMZ file that `source` gives (`inputLength` bytes in all) into
// `sink`, in pieces, with a fixed amount of memory whatever the header
// claims. Refuses a file without the "FMZ" magic, with a negative length or
// written by a later revision than `ownRevision`, and fails when the body
// ends before the uncompressed length is reached. Whatever the input holds,
// the output never goes beyond the uncompressed length of its header.
// `progress` hears each multiple of 4096 bytes produced, once each piece is
// done.
FmzStatus DecodeFmz(const FmzSource& source, uint64_t inputLength, int16_t ownRevision, const FmzSink& sink,
                    const FmzProgress& progress = {});

// `DecodeFmz` over a buffer: on success `out` holds the uncompressed bytes,
// on failure it is left as it was. The output is reserved from the header's
// length, but never beyond what the body could give
// (`kFmzMaxExpansion` × its length), so a lying header costs nothing large.
FmzStatus ExpandFmzBytes(std::span<const uint8_t> fmz, int16_t ownRevision, std::vector<uint8_t>& out);

// `DecodeFmz` over a buffer into `out`, which must hold at least the
// uncompressed length the header gives (more is left alone); fails without
// writing when it does not.
FmzStatus ExpandFmzInto(std::span<const uint8_t> fmz, int16_t ownRevision, std::span<uint8_t> out);

}  // namespace launcher
