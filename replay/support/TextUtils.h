#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quillbay {

// Removes spaces, tabs and carriage returns (not line feeds) from the chosen ends.
std::string Trim(std::string_view text, bool left, bool right);

// Cuts at every byte that is one of `delimiters`; empty pieces are dropped.
std::vector<std::string> Split(std::string_view text, std::string_view delimiters);

// Backslashes become "/", and the result always ends in "/".
std::string NormalisePath(std::string_view text);

}  // namespace quillbay
