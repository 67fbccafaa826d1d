#include "client/ui/GifLzwEncoder.h"

#include <cstddef>

namespace korvath {
namespace {

constexpr int32_t kClear = 256;
constexpr int32_t kEnd = 257;
constexpr int32_t kFirstFree = 258;
constexpr int32_t kFullBlock = 254;

}  // namespace

std::vector<uint8_t> GifLzwEncoder::Encode(const std::vector<uint8_t>& indices) {
    std::vector<uint8_t> out;
    out.reserve(indices.size() + 16);
    GifLzwEncoder(out).Run(indices);
    return out;
}

void GifLzwEncoder::ClearTable() {
    keys_.fill(-1);
    codeWidth_ = 9;
    maxCode_ = 511;
    nextCode_ = kFirstFree;
}

void GifLzwEncoder::Run(const std::vector<uint8_t>& indices) {
    ClearTable();
    WriteLzwCode(kClear);
    if (indices.empty()) {
        WriteLzwCode(kEnd);
        WriteLzwCode(-1);
        return;
    }
    int32_t prefix = indices.front();
    for (size_t i = 1; i < indices.size(); ++i) {
        const int32_t pixel = indices[i];
        const int32_t key = pixel * 4096 + prefix;
        int32_t slot = (pixel << 4) ^ prefix;
        if (slot >= kTableSize) slot = 0;
        const int32_t step = slot == 0 ? 1 : kTableSize - slot;
        while (keys_[static_cast<size_t>(slot)] != -1 && keys_[static_cast<size_t>(slot)] != key) {
            slot -= step;
            if (slot < 0) slot += kTableSize;
        }
        if (keys_[static_cast<size_t>(slot)] == key) {
            prefix = codes_[static_cast<size_t>(slot)];
            continue;
        }
        WriteLzwCode(prefix);
        prefix = pixel;
        keys_[static_cast<size_t>(slot)] = key;
        codes_[static_cast<size_t>(slot)] = nextCode_;
        if (nextCode_ == 4096) {
            WriteLzwCode(kClear);
            ClearTable();
            continue;
        }
        if (nextCode_ > maxCode_) {
            ++codeWidth_;
            maxCode_ = (1 << codeWidth_) - 1;
        }
        ++nextCode_;
    }
    WriteLzwCode(prefix);
    WriteLzwCode(kEnd);
    WriteLzwCode(-1);
}

void GifLzwEncoder::WriteLzwCode(int32_t code) {
    if (code >= 0) {
        bits_ |= static_cast<uint32_t>(code) << bitCount_;
        bitCount_ += codeWidth_;
        while (bitCount_ >= 8) {
            block_[static_cast<size_t>(blockPos_)] = static_cast<uint8_t>(bits_ & 0xFF);
            bits_ >>= 8;
            bitCount_ -= 8;
            if (blockPos_ == kFullBlock) {
                block_[0] = kFullBlock;
                out_.insert(out_.end(), block_.begin(), block_.begin() + kFullBlock + 1);
                blockPos_ = 1;
            } else {
                ++blockPos_;
            }
        }
        return;
    }
    if (bitCount_ > 0) {
        block_[static_cast<size_t>(blockPos_++)] = static_cast<uint8_t>(bits_ & 0xFF);
        bits_ = 0;
        bitCount_ = 0;
    }
    if (blockPos_ > 1) {
        block_[0] = static_cast<uint8_t>(blockPos_ - 1);
        out_.insert(out_.end(), block_.begin(), block_.begin() + blockPos_);
        blockPos_ = 1;
    }
}

}  // namespace korvath
