#pragma once

#include "launch/fmz/FmzIo.h"
#include "launch/fmz/FmzStatus.h"

#include <cstdint>
#include <span>
#include <vector>

namespace launcher {

// Inputs shorter than this are not compressed.
inline constexpr uint64_t kFmzMinInputLength = 100;

// Writes the FMZ file of the `inputLength` bytes that `source` gives into
// `sink`, with `revision` as the writer's revision. Refuses inputs shorter
// than `kFmzMinInputLength`, longer than the header can state, or beginning
// with "FMZ" (taken as compressed already).
FmzStatus EncodeFmz(const FmzSource& source, uint64_t inputLength, int16_t revision, const FmzSink& sink,
                    const FmzProgress& progress = {});

// `EncodeFmz` over a buffer: on success `out` holds the FMZ file.
FmzStatus CompressFmzBytes(std::span<const uint8_t> data, int16_t revision, std::vector<uint8_t>& out);

}  // namespace launcher
