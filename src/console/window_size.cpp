/*
 * Judges whether a window fits the screen and how many screen rows it shows; a window that does
 * not fit gets the size notice instead, wrapped to its width and cut to its height.
 */
#include "console/window_size.h"

#include <algorithm>
#include <cstddef>

#include "console/wrapped_lines.h"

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
  // A width of at least 1 lets every over-long word be cut down; with 0, nothing would ever be
  // taken off it.
  std::vector<std::string> lines =
      wrappedLines(text, static_cast<std::size_t>(std::max(columns, 1)));
  // As many as the window has rows for.
  lines.resize(std::min(lines.size(), static_cast<std::size_t>(std::max(rows, 1))));
  return lines;
}

}  // namespace korvelin
