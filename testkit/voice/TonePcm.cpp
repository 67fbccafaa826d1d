/*
 * Computes a sine wave frame by frame and writes each sample to both channels, low byte first.
 */
#include "testkit/voice/TonePcm.h"

#include <cmath>
#include <numbers>

namespace testkit {

QByteArray TonePcm(int milliseconds, double frequency) {
    constexpr int kRate = 11025;
    constexpr int kChannels = 2;
    // Rounds down to whole frames: 100 ms gives 1102 frames, 4408 bytes. The product must fit an
    // int, which limits a tone to about 194 seconds.
    const int frames = kRate * milliseconds / 1000;
    QByteArray pcm;
    pcm.reserve(frames * kChannels * 2);
    for (int i = 0; i < frames; ++i) {
        const auto sample = static_cast<int16_t>(16383 * std::sin(2 * std::numbers::pi * frequency * i / kRate));
        for (int c = 0; c < kChannels; ++c) {
            pcm.append(static_cast<char>(sample & 0xFF));
            pcm.append(static_cast<char>((sample >> 8) & 0xFF));
        }
    }
    return pcm;
}

}  // namespace testkit
