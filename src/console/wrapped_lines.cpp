/*
 * Fills lines word by word, starting a new line when the next word does not fit, and cutting any
 * word longer than the width into width-long pieces.
 */
#include "console/wrapped_lines.h"

#include <algorithm>

namespace korvelin {

std::vector<std::string> wrappedLines(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  while (!text.empty()) {
    const std::size_t space = text.find(' ');
    std::string_view word = text.substr(0, space);
    text = space == std::string_view::npos ? std::string_view() : text.substr(space + 1);
    // An empty word, from two spaces in a row or a trailing space, adds nothing, so runs of spaces
    // collapse to one.
    while (!word.empty()) {
      // A line of width 10 holding "abc" leaves room for 6: one cell goes to the separating space,
      // and min keeps the unsigned result from going below zero.
      const std::size_t room = line.empty() ? width : width - std::min(width, line.size() + 1);
      if (word.size() <= room) {
        if (!line.empty()) line += ' ';
        line += word;
        word = {};
      } else if (line.empty()) {
        lines.push_back(std::string(word.substr(0, width)));
        word.remove_prefix(width);
      } else {
        lines.push_back(line);
        line.clear();
      }
    }
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

}  // namespace korvelin
