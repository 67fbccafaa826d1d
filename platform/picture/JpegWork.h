#pragma once

#include "platform/picture/PictureLimits.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// How many scans a JPEG may hold. libjpeg's own progression writes 10 scans
// for a colour picture (6 for grey, 18 for four channels) and encoders that
// search for a smaller progression write about 20; 64 leaves room past all of
// them. Each scan costs the decoder a pass over the blocks of its components
// whatever its data holds: a few bytes of one scan repeated 30,000 times made
// a 1024 x 724 picture cost seconds.
constexpr int kMaxJpegScans = 64;
// How many times, on the whole, the scans of a JPEG may go over each
// coefficient of its blocks. A sequential JPEG reads each once; libjpeg's
// progression reads the colour picture's 2.3 times (its first scans give the
// high bits, later ones refine them by one bit), and encoders that refine
// further stop at three bits of refinement, four reads. A refinement scan
// reads every coefficient of its band in every block even when its data is
// empty, so this is what a few bytes can make the decoder do.
constexpr int kMaxJpegCoefficientReads = 4;

// How many segments of tables and data (all but the scans, comments and the
// application data the decoder does not need) a JPEG may hold. An honest one
// holds a few dozen: its tables (before each scan of a progression) and its
// JFIF and Adobe markers. The decoder does a marker's work for each, however
// short: 4 million empty JFIF markers (16 MiB) cost it half a second.
constexpr int kMaxJpegSegments = 1024;

// The JPEG stream `bytes` as its decoder needs it: without its comments and
// the application data that changes no pixel (all but APP0, JFIF, and APP14,
// Adobe, which say how its components make colours), and ending at its end
// marker. None, and `why`, when decoding it would cost more than a picture of
// its sides needs. Its markers are walked without decoding: the frame's sides
// must be within the use's `limit`; no more than kMaxJpegSegments segments
// besides its scans and what is dropped; no more than kMaxJpegScans scans;
// each scan gives bits no earlier scan gave (a component appears in one scan
// of a sequential JPEG; a progressive scan continues each coefficient of its
// band where the scans before it stopped, as the JPEG standard asks); and the
// scans read no more than kMaxJpegCoefficientReads times the coefficients of
// the frame. A stream cut short, or one the decoder will not read, is left to
// the decoder, which stops at what it holds.
std::optional<std::vector<uint8_t>> JpegDecodedSegments(const uint8_t* bytes, size_t length, const PictureLimit& limit,
                                                        std::string* why);

}  // namespace platform
