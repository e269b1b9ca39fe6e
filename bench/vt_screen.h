#pragma once
// Just enough of a terminal emulator to know what a program shows: text
// only (attributes are not kept), for the benchmark to wait for a screen
// before it types the next keys. Handles what xterm-256color programs send:
// cursor addressing and moves, erasing, inserting and deleting characters
// and lines, scroll regions, auto-wrap and UTF-8.

#include <string>
#include <string_view>
#include <vector>

namespace korvelin::bench {

class VtScreen {
 public:
  VtScreen(int rows, int columns);

  void feed(std::string_view bytes);

  // Row `row` (from 1) as UTF-8, trailing blanks included.
  std::string row(int row) const;
  // Whether any row contains `text`.
  bool shows(std::string_view text) const;
  // Whether row `row` contains `text` starting at column `column` (from 1).
  bool showsAt(int row, int column, std::string_view text) const;
  // Cursor position, counted from 1.
  int cursorRow() const { return row_ + 1; }
  int cursorColumn() const { return column_ + 1; }
  // How many cells show something else than in `other` (same size).
  int cellsDifferingFrom(const VtScreen& other) const;
  // The whole screen, one line per row, for error messages.
  std::string dump() const;

 private:
  enum class State { Ground, Escape, Csi, Osc, OscEscape, Charset };

  void put(std::string glyph);
  void control(char c);
  void escape(char c);
  void csi(char final);
  void lineFeed();
  void reverseLineFeed();
  void scrollUp(int top, int bottom, int count);
  void scrollDown(int top, int bottom, int count);
  void eraseCells(int row, int from, int to);
  int param(std::size_t index, int fallback) const;
  std::string& cell(int row, int column) {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  const std::string& cell(int row, int column) const {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }

  int rows_;
  int columns_;
  std::vector<std::string> cells_;
  int row_ = 0;
  int column_ = 0;
  bool wrapPending_ = false;
  bool autoWrap_ = true;
  int scrollTop_ = 0;
  int scrollBottom_;
  int savedRow_ = 0;
  int savedColumn_ = 0;
  std::string lastGlyph_ = " ";

  State state_ = State::Ground;
  std::string sequence_;  // parameters and intermediates of a CSI
  std::string utf8_;      // an incomplete UTF-8 character
  std::size_t utf8Length_ = 0;
};

}  // namespace korvelin::bench
