#pragma once

#include <QByteArray>

namespace testkit {

// A sine tone as a microphone would capture it for room voice: interleaved
// signed 16-bit little-endian PCM, 2 channels, 11,025 Hz, at half volume.
QByteArray TonePcm(int milliseconds, double frequency);

}  // namespace testkit
