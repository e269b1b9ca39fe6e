#pragma once
// Text broken into lines for a screen of a given width.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// `text` in lines of at most `width` characters, broken at spaces; a word
// longer than a line is broken where the line ends.
std::vector<std::string> wrappedLines(std::string_view text, std::size_t width);

}  // namespace korvelin
