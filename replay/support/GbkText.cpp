#include "replay/support/GbkText.h"

#include <cerrno>
#include <iconv.h>

namespace quillbay {
namespace {

// Converts with iconv; an unconvertible or broken sequence becomes
// `replacement` (one input byte skipped) unless `strict`, when the whole
// conversion fails.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in, std::string_view replacement,
                                   bool strict)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.resize(in.size() * 4 + 16);
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = out.data();
    size_t dstLeft = out.size();
    bool ok = true;
    while (srcLeft > 0) {
        if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<size_t>(-1)) break;
        if (errno == E2BIG) {
            size_t used = out.size() - dstLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
            continue;
        }
        if (strict) {
            ok = false;
            break;
        }
        // EILSEQ or EINVAL: skip one byte and put the replacement in its place.
        if (dstLeft < replacement.size()) {
            size_t used = out.size() - dstLeft;
            out.resize(out.size() * 2);
            dst = out.data() + used;
            dstLeft = out.size() - used;
        }
        for (char c : replacement) *dst++ = c;
        dstLeft -= replacement.size();
        ++src;
        --srcLeft;
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    out.resize(out.size() - dstLeft);
    return out;
}

}  // namespace

std::string GbkToUtf8(std::string_view gbk)
{
    return Convert("UTF-8", "CP936", gbk, "?", false).value_or(std::string());
}

std::string Utf8ToGbk(std::string_view utf8)
{
    return Convert("CP936", "UTF-8", utf8, "?", false).value_or(std::string());
}

std::optional<std::u32string> DecodeGbk(std::string_view gbk)
{
    auto bytes = Convert("UTF-32LE", "CP936", gbk, "", true);
    if (!bytes) return std::nullopt;
    std::u32string text;
    text.reserve(bytes->size() / 4);
    for (size_t i = 0; i + 3 < bytes->size(); i += 4) {
        auto b = reinterpret_cast<const unsigned char*>(bytes->data() + i);
        text.push_back(static_cast<char32_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24)));
    }
    return text;
}

}  // namespace quillbay
