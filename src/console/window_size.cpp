#include "console/window_size.h"

#include <algorithm>
#include <cstddef>

namespace korvelin {

bool windowTooSmall(int rows, int columns) {
  return rows < kLeastWindowRows || columns < kLeastWindowColumns;
}

int shownScreenRows(int rows) { return std::clamp(rows, kLeastWindowRows, kScreenRows); }

std::vector<std::string> sizeNoticeLines(int rows, int columns) {
  const std::string text = "Please make the window at least " +
                           std::to_string(kLeastWindowColumns) + " x " +
                           std::to_string(kLeastWindowRows) + " (it is " + std::to_string(columns) +
                           " x " + std::to_string(rows) + ").";
  const auto width = static_cast<std::size_t>(std::max(columns, 1));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size() && lines.size() < static_cast<std::size_t>(std::max(rows, 1))) {
    std::size_t end = std::min(start + width, text.size());
    if (end < text.size()) {
      // Break after the last space that fits; a word longer than the
      // window is cut.
      const std::size_t space = text.rfind(' ', end);
      if (space != std::string::npos && space > start) end = space;
    }
    lines.push_back(text.substr(start, end - start));
    start = end;
    while (start < text.size() && text[start] == ' ') ++start;
  }
  return lines;
}

}  // namespace korvelin
