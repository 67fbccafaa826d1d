/*
 * Builds pseudo-random files for a hand-made MPQ archive, in four kinds by turns, where the number
 * of random bits per byte sets how far a file deflates.
 */
#include "testkit/war3/War3LikeData.h"

#include <algorithm>

namespace testkit {
namespace {

struct Kind {
    const char* folder;
    const char* extension;
    int bits;  // of each byte drawn at random: the fewer, the more it deflates
};

constexpr Kind kKinds[] = {
    {"Sound\\Music\\mp3Music\\", ".mp3", 8},
    {"Units\\Human\\", ".mdx", 6},
    {"Textures\\", ".blp", 4},
    {"Units\\", ".slk", 2},
};

}  // namespace

std::vector<HandMadeMpqFile> War3LikeFiles(uint64_t bytes, uint32_t seed) {
    constexpr uint64_t kFileBytes = 1 << 20;
    std::vector<HandMadeMpqFile> files;
    // 2.5 MiB gives files of 1, 1 and 0.5 MiB; zero bytes give none.
    for (uint64_t done = 0; done < bytes; done += kFileBytes) {
        const Kind& kind = kKinds[files.size() % std::size(kKinds)];
        QByteArray data(static_cast<qsizetype>(std::min(kFileBytes, bytes - done)), '\0');
        // With 4 bits the mask is 0x0F, so a byte takes one of 16 values. `seed` runs on from file
        // to file.
        const uint32_t mask = (1u << kind.bits) - 1;
        for (char& byte : data) byte = static_cast<char>(((seed = seed * 1664525u + 1013904223u) >> 24) & mask);
        files.push_back({kind.folder + QByteArray("data") + QByteArray::number(qsizetype(files.size())) + kind.extension,
                         data, true});
    }
    return files;
}

}  // namespace testkit
