#include "replay/VoiceTool/PcmChunk.h"

#include <cstring>

namespace quillbay {

void PcmChunk::Append(const uint8_t* bytes, uint32_t n, const Encode& encode)
{
    while (n > 0) {
        if (fill_ + n < kBytes) {
            std::memcpy(data_.data() + fill_, bytes, n);
            fill_ += n;
            return;
        }
        const uint32_t k = kBytes - fill_;
        std::memcpy(data_.data() + fill_, bytes, k);
        fill_ = 0;
        encode(data_.data(), kBytes);
        bytes += k;
        n -= k;
    }
}

}  // namespace quillbay
