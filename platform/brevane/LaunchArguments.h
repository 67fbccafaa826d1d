#pragma once

#include <string>
#include <vector>

namespace platform::brevane {

// Splits a launch-argument text into arguments: blanks (space, tab) separate
// them, a double-quoted part groups blanks into one argument and loses its
// quotes. Nothing else is special: no shell ever sees the text.
std::vector<std::string> SplitArguments(const std::string& text);

}  // namespace platform::brevane
