#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace quillbay {

// The library keeps text as the GBK (code page 936) bytes its caller gave;
// these are the only conversions it needs.

// Bytes that form no GBK character become "?" each.
std::string GbkToUtf8(std::string_view gbk);

// Characters the code page lacks become "?" each.
std::string Utf8ToGbk(std::string_view utf8);

// The characters of a GBK text; nullopt when the bytes are not valid GBK.
std::optional<std::u32string> DecodeGbk(std::string_view gbk);

}  // namespace quillbay
