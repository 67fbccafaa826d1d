#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace korvath {

// The MD5 message digest of RFC 1321, fed in pieces.
class Md5 {
public:
    Md5() { Init(); }

    void Init();
    void Update(const uint8_t* data, size_t size);
    // Pads and processes the last block; the digest is then ready.
    void Final();
    // The four state words, each from its lowest byte up.
    std::array<uint8_t, 16> Digest() const;

private:
    void Transform(const uint8_t* block);

    std::array<uint32_t, 4> state_{};
    uint64_t byteCount_ = 0;
    std::array<uint8_t, 64> buffer_{};
};

}  // namespace korvath
