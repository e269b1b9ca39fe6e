#pragma once
// How the 80 x 25 screen fits the user's window: the text area (rows 1-24)
// must fit, row 25 shows only where the window has a 25th row, and a window
// too small for the text area shows a notice instead.

#include <string>
#include <vector>

#include "console/screen.h"

namespace korvelin {

// The smallest window the program runs in: the whole text area. Row 25
// is never written, so a window without it loses nothing.
inline constexpr int kLeastWindowRows = kTextAreaLastRow;
inline constexpr int kLeastWindowColumns = kScreenColumns;

bool windowTooSmall(int rows, int columns);

// How many rows of the screen a window of `rows` rows shows: 24 or 25.
int shownScreenRows(int rows);

// The notice shown instead of the screen in a window that is too small,
// naming the size needed and the size it is, broken at spaces into lines
// of at most `columns` characters and cut to the window's `rows`.
std::vector<std::string> sizeNoticeLines(int rows, int columns);

}  // namespace korvelin
