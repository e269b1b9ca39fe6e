#pragma once
// A small terminal that plays back what the renderer sends, as xterm would
// show it, colours included: enough to check that the bytes of a frame make
// the terminal show the model. It understands exactly the sequences that the
// renderer uses on xterm, screen, the Linux console and a VT220 (UTF-8 or
// 8-bit glyphs, the line-drawing set, erasing in the current background,
// reverse video), and counts anything else as a fault.

#include <array>
#include <string>
#include <string_view>

namespace korvelin::testing {

struct ShownCell {
  std::string glyph = " ";
  int foreground = -1;  // ANSI colour; -1 the default
  int background = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool alternate = false;  // written in the line-drawing set
};

class ReplayTerminal {
 public:
  static constexpr int kMostRows = 25;
  static constexpr int kColumns = 80;

  // A window of `rows` rows (at most 25). `lastCellScrolls`: writing the
  // bottom right cell scrolls, as on a terminal with am but without xenl.
  explicit ReplayTerminal(int rows = kMostRows, bool lastCellScrolls = false)
      : rows_(rows), lastCellScrolls_(lastCellScrolls) {}

  // Plays `bytes`. Throws std::runtime_error on a sequence it does not know.
  void play(std::string_view bytes);

  // Row and column from 1.
  const ShownCell& at(int row, int column) const {
    return cells_[static_cast<std::size_t>((row - 1) * kColumns + (column - 1))];
  }
  int cursorRow() const { return row_ + 1; }
  int cursorColumn() const { return column_ + 1; }
  bool cursorVisible() const { return cursorVisible_; }

 private:
  ShownCell& cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row * kColumns + column)];
  }
  void printable(std::string glyph);
  void controlSequence(std::string_view parameters, char final);
  void selectGraphicRendition(std::string_view parameters);
  // A blank in the current background: what erasing leaves (bce).
  ShownCell erased() const;

  int rows_;
  bool lastCellScrolls_;
  std::array<ShownCell, kMostRows * kColumns> cells_{};
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  bool cursorVisible_ = true;
  ShownCell pen_;  // the attributes characters are written in
};

}  // namespace korvelin::testing
