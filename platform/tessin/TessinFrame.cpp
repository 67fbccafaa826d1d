#include "platform/tessin/TessinFrame.h"

namespace platform::tessin {
namespace {

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(value >> shift));
}

uint32_t GetU32(const uint8_t* in) {
    return static_cast<uint32_t>(in[0]) | static_cast<uint32_t>(in[1]) << 8 | static_cast<uint32_t>(in[2]) << 16 |
           static_cast<uint32_t>(in[3]) << 24;
}

}  // namespace

std::vector<uint8_t> TessinFrame::Encode() const {
    std::vector<uint8_t> out;
    out.reserve(kHeadSize + text.size());
    PutU32(out, static_cast<uint32_t>(type));
    PutU32(out, static_cast<uint32_t>(a));
    PutU32(out, static_cast<uint32_t>(b));
    PutU32(out, static_cast<uint32_t>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

TessinFrameReader::Result TessinFrameReader::Next(TessinFrame& frame) {
    if (buffer_.size() < TessinFrame::kHeadSize) return Result::kNeedMore;
    const uint32_t length = GetU32(buffer_.data() + 12);
    if (length > maxText_) return Result::kOversized;
    if (buffer_.size() < TessinFrame::kHeadSize + length) return Result::kNeedMore;
    frame.type = static_cast<int32_t>(GetU32(buffer_.data()));
    frame.a = static_cast<int32_t>(GetU32(buffer_.data() + 4));
    frame.b = static_cast<int32_t>(GetU32(buffer_.data() + 8));
    const auto* text = reinterpret_cast<const char*>(buffer_.data() + TessinFrame::kHeadSize);
    frame.text.assign(text, length);
    buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(TessinFrame::kHeadSize + length));
    return Result::kFrame;
}

}  // namespace platform::tessin
