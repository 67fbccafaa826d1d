// Video data as the client appends it to the replay library, cut into chunks
// anywhere: the pack stream of a War3 recording (whose game information and
// join acceptance the container finds and rewrites) and of a commentary. The
// first byte sets the chunk size.
#include "replay/pack/SoundPackContainer.h"
#include "replay/pack/War3PackContainer.h"

#include <algorithm>
#include <vector>

namespace {

void Append(quillbay::PackContainer& container, const uint8_t* data, size_t size, size_t piece) {
    for (size_t at = 0; at < size; at += piece) {
        container.AppendData(data + at, static_cast<int32_t>(std::min(piece, size - at)));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const size_t piece = size_t{data[0]} * 16 + 1;

    quillbay::War3PackContainer war3(1, 6112);
    war3.SetTitle("录像 fuzz");
    Append(war3, data + 1, size - 1, piece);
    for (uint32_t i = 0; i < war3.StoredCount(); ++i) (void)war3.GetPack(i)->payload.size();
    (void)war3.GameInfoIndex();

    quillbay::SoundPackContainer sound(2);
    Append(sound, data + 1, size - 1, piece);
    std::vector<uint8_t> buffer(65541);
    while (sound.TakeNextPack(buffer.data()) > 0) {
    }
    return 0;
}
