#pragma once
// The in-memory 80 x 25 screen: the one truth of what the user sees.

#include <array>
#include <cstdint>
#include <string>

namespace korvelin {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;
// Rows 1-24 wrap and scroll; row 25 lies outside and is never written.
inline constexpr int kTextAreaLastRow = 24;
// The cursor column that means "past the right edge".
inline constexpr int kPastRightEdge = kScreenColumns + 1;

// One character cell. The colours are kept exactly as the program set them
// (foreground 0-31, background 0-15); shownForeground and friends say how
// they look, so tests can check both what was asked and what shows.
struct Cell {
  std::uint8_t code = ' ';
  std::uint8_t foreground = 7;
  std::uint8_t background = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

inline int shownForeground(const Cell& cell) { return cell.foreground & 15; }
inline bool blinks(const Cell& cell) { return (cell.foreground & 16) != 0; }
// Only the eight dark colours can be backgrounds: 8-15 show as their dark twin.
inline int shownBackground(const Cell& cell) { return cell.background & 7; }

struct CursorState {
  int row = 1;
  int column = 1;  // 1-80, or kPastRightEdge
  bool visible = true;
  int shapeStart = 6;  // scan lines of the cell the cursor covers, 0-31
  int shapeStop = 7;
  friend bool operator==(const CursorState&, const CursorState&) = default;
};

struct Screen {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  CursorState cursor;

  // Rows and columns count from 1, as everywhere in the program.
  Cell& at(int row, int column) { return cells[index(row, column)]; }
  const Cell& at(int row, int column) const { return cells[index(row, column)]; }

  // The character codes of columns [from, from + count) of a row, as bytes.
  std::string text(int row, int from = 1, int count = kScreenColumns) const {
    std::string out;
    for (int column = from; column < from + count && column <= kScreenColumns; ++column) {
      out.push_back(static_cast<char>(at(row, column).code));
    }
    return out;
  }

  static std::size_t index(int row, int column) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
};

}  // namespace korvelin
