/*
 * Draws the shared screen framing through Console calls alone: a full-width box, a box at given
 * corners, the spaces that centre a heading, and blanking of fixed row ranges.
 */
#include "console/furniture.h"

#include <cmath>
#include <string>

namespace korvelin {

namespace {

constexpr char kTopLeft = '\xC9', kHorizontal = '\xCD', kTopRight = '\xBB', kVertical = '\xBA',
               kBottomLeft = '\xC8', kBottomRight = '\xBC';

std::string repeated(char c, int count) { return std::string(static_cast<std::size_t>(count), c); }

}  // namespace

void drawScreenBox(Console& console, int top, int innerRows) {
  console.clearScreen();
  console.moveCursor(top, 1);
  console.write(std::string(1, kTopLeft));
  // The 77 fill characters plus two corners make 79 columns. writeLine ends each row, so the next
  // row starts below without a cursor move.
  console.write(repeated(kHorizontal, 77));
  console.writeLine(std::string(1, kTopRight));
  for (int row = 0; row < innerRows; ++row) {
    console.write(std::string(1, kVertical));
    console.write(repeated(' ', 77));
    console.writeLine(std::string(1, kVertical));
  }
  console.write(std::string(1, kBottomLeft));
  console.write(repeated(kHorizontal, 77));
  console.writeLine(std::string(1, kBottomRight));
}

void drawBox(Console& console, int top, int left, int bottom, int right) {
  // The corners sit on columns left and right themselves, so right - left - 1 cells lie between
  // them: left 10 and right 20 give 9.
  const int width = right - left - 1;
  console.moveCursor(top, left, false);
  console.write(std::string(1, kTopLeft));
  console.write(repeated(kHorizontal, width));
  console.write(std::string(1, kTopRight));
  for (int row = top + 1; row <= bottom - 1; ++row) {
    // Each row is placed with moveCursor, never a line end, so no column outside the box is
    // overwritten.
    console.moveCursor(row, left, false);
    console.write(std::string(1, kVertical));
    console.write(repeated(' ', width));
    console.write(std::string(1, kVertical));
  }
  console.moveCursor(bottom, left, false);
  console.write(std::string(1, kBottomLeft));
  console.write(repeated(kHorizontal, width));
  console.write(std::string(1, kBottomRight));
}

void writeCentringSpaces(Console& console, std::string_view text) {
  // Under the default rounding mode a half goes to the even neighbour: 12 characters give 32.5,
  // which becomes 32. Text over 77 characters gives a negative count, so no spaces are written.
  const double spaces = std::nearbyint((77.0 - static_cast<double>(text.size())) / 2.0);
  for (int i = 0; i < static_cast<int>(spaces); ++i) console.write(" ");
}

void clearRows15To22(Console& console) {
  for (int row = 15; row <= 22; ++row) {
    console.moveCursor(row, 1);
    console.writeLine(kSpaces79);
  }
}

void clearRows22To23(Console& console) {
  for (int row = 22; row <= 23; ++row) {
    console.moveCursor(row, 1);
    console.writeLine(kSpaces72);
  }
}

}  // namespace korvelin
