#pragma once

#include "launch/fmz/FmzIo.h"
#include "launch/fmz/FmzStatus.h"

#include <cstdint>
#include <span>
#include <vector>

namespace launcher {

// Expands the FMZ file that `source` gives (`inputLength` bytes in all) into
// `sink`. Refuses a file without the "FMZ" magic, with a negative length or
// written by a later revision than `ownRevision`, and fails when the body ends
// before the uncompressed length is reached. Whatever the input holds, the
// output never goes beyond the uncompressed length of its header.
FmzStatus DecodeFmz(const FmzSource& source, uint64_t inputLength, int16_t ownRevision, const FmzSink& sink,
                    const FmzProgress& progress = {});

// `DecodeFmz` over a buffer: on success `out` holds the uncompressed bytes.
FmzStatus ExpandFmzBytes(std::span<const uint8_t> fmz, int16_t ownRevision, std::vector<uint8_t>& out);

}  // namespace launcher
