#include "replay/support/TextUtils.h"

namespace quillbay {

std::string Trim(std::string_view text, bool left, bool right)
{
    constexpr std::string_view kBlanks = " \t\r";
    if (right) {
        size_t end = text.find_last_not_of(kBlanks);
        text = end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
    }
    if (left) {
        size_t begin = text.find_first_not_of(kBlanks);
        text = begin == std::string_view::npos ? std::string_view() : text.substr(begin);
    }
    return std::string(text);
}

std::vector<std::string> Split(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> pieces;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of(delimiters, pos);
        if (end == std::string_view::npos) end = text.size();
        if (end > pos) pieces.emplace_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return pieces;
}

std::string NormalisePath(std::string_view text)
{
    std::string path(text);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    if (path.empty() || path.back() != '/') path.push_back('/');
    return path;
}

}  // namespace quillbay
