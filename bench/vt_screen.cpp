/*
 * Interprets a byte stream the way a terminal would, keeping only the text each cell shows. feed
 * runs a byte-level state machine: in the ground state, printable bytes and complete UTF-8
 * characters become cells through put, and control bytes move the cursor. ESC leads to escape,
 * which may start CSI collection, skip an OSC-like string or swallow a charset designator. A CSI's
 * parameters build up in sequence_ until a final byte, and then csi reads them through param to
 * move the cursor, erase, insert, delete or scroll within the scroll region. The cursor, the
 * pending-wrap flag, the scroll region and the parse state are member state shared by all these
 * steps.
 */
#include "vt_screen.h"

#include <algorithm>
#include <cstdlib>

namespace korvelin::bench {

namespace {

// Each cell is a string, so one multi-byte UTF-8 character fits in one cell; erased cells hold
// this single space.
const std::string kBlank = " ";

// Continuation bytes (0x80-0xBF) and 0xF8-0xFF give 1, which feed treats as a byte to drop; for
// example, 0xE2 gives 3.
std::size_t utf8LengthOf(unsigned char lead) {
  if (lead >= 0xC0 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  return 1;
}

}  // namespace

// The scroll region starts as the whole screen, rows 0 to rows-1.
VtScreen::VtScreen(int rows, int columns)
    : rows_(rows),
      columns_(columns),
      cells_(static_cast<std::size_t>(rows * columns), kBlank),
      scrollBottom_(rows - 1) {}

void VtScreen::feed(std::string_view bytes) {
  for (char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    switch (state_) {
      case State::Ground:
        // A started character takes continuation bytes (10xxxxxx) until it holds utf8Length_ bytes
        // and then fills one cell; any other byte discards the partial character and is then
        // handled afresh below.
        if (!utf8_.empty()) {
          if ((byte & 0xC0) == 0x80) {
            utf8_ += c;
            if (utf8_.size() == utf8Length_) {
              put(utf8_);
              utf8_.clear();
            }
            continue;
          }
          utf8_.clear();  // broken character: dropped
        }
        if (byte == 0x1B) {
          state_ = State::Escape;
        } else if (byte < 0x20 || byte == 0x7F) {
          control(c);
        } else if (byte < 0x80) {
          put(std::string(1, c));
        } else {
          // A lead byte of length 1 here is a stray continuation byte or 0xF8-0xFF, and it leaves
          // no cell.
          utf8Length_ = utf8LengthOf(byte);
          if (utf8Length_ > 1) utf8_ = std::string(1, c);
        }
        break;
      case State::Escape:
        escape(c);
        break;
      case State::Csi:
        // A final byte ends the sequence; the state is reset before csi runs, and an ESC abandons
        // the unfinished sequence.
        if (byte >= 0x40 && byte <= 0x7E) {
          state_ = State::Ground;
          csi(c);
          sequence_.clear();
        } else if (byte == 0x1B) {
          sequence_.clear();
          state_ = State::Escape;
        } else {
          sequence_ += c;
        }
        break;
      // String contents are skipped until BEL, or until ESC followed by a backslash; ESC followed
      // by any other byte consumes that byte and keeps skipping.
      case State::Osc:
        if (byte == 0x07) state_ = State::Ground;
        if (byte == 0x1B) state_ = State::OscEscape;
        break;
      case State::OscEscape:
        state_ = byte == '\\' ? State::Ground : State::Osc;
        break;
      case State::Charset:
        state_ = State::Ground;
        break;
    }
  }
}

void VtScreen::control(char c) {
  switch (c) {
    case '\b':
      if (column_ > 0) --column_;
      wrapPending_ = false;
      break;
    case '\t':
      // Moves to the next multiple of 8, capped at the last column: column 13 goes to 16, and
      // column 77 of 80 goes to 79.
      column_ = std::min(columns_ - 1, (column_ / 8 + 1) * 8);
      wrapPending_ = false;
      break;
    case '\n':
    case '\v':
    case '\f':
      lineFeed();
      break;
    case '\r':
      column_ = 0;
      wrapPending_ = false;
      break;
    default:
      break;  // BEL, SO, SI and the rest show nothing
  }
}

void VtScreen::escape(char c) {
  // Setting Ground first makes any unlisted byte end the escape sequence.
  state_ = State::Ground;
  switch (c) {
    case '[':
      state_ = State::Csi;
      break;
    case ']':
    case 'P':  // DCS: skipped like an OSC
    case '_':
    case '^':
      state_ = State::Osc;
      break;
    case '(':
    case ')':
    case '*':
    case '+':
      state_ = State::Charset;
      break;
    case '7':
      savedRow_ = row_;
      savedColumn_ = column_;
      break;
    case '8':
      row_ = savedRow_;
      column_ = savedColumn_;
      wrapPending_ = false;
      break;
    case 'D':
      lineFeed();
      break;
    case 'E':
      column_ = 0;
      lineFeed();
      break;
    case 'M':
      reverseLineFeed();
      break;
    case 'c':
      *this = VtScreen(rows_, columns_);
      break;
    default:
      break;  // keypad modes and the like
  }
}

// One leading private marker is skipped, then `index` semicolons. A missing, empty, non-digit or
// zero field gives `fallback`: in "5;;7", index 1 gives the fallback, so CSI 0 A moves up one row,
// like CSI A.
int VtScreen::param(std::size_t index, int fallback) const {
  std::size_t start = 0;
  std::string_view rest(sequence_);
  if (!rest.empty() && (rest[0] == '?' || rest[0] == '>' || rest[0] == '=')) rest.remove_prefix(1);
  for (std::size_t i = 0; i < index; ++i) {
    const std::size_t semicolon = rest.find(';', start);
    if (semicolon == std::string_view::npos) return fallback;
    start = semicolon + 1;
  }
  const std::size_t end = rest.find(';', start);
  const std::string_view field =
      rest.substr(start, end == std::string_view::npos ? end : end - start);
  if (field.empty() || field[0] < '0' || field[0] > '9') return fallback;
  const int value = std::atoi(std::string(field).c_str());
  return value == 0 ? fallback : value;
}

void VtScreen::csi(char final) {
  // An intermediate byte in the last position marks sequences such as cursor style, which change
  // nothing shown.
  const bool privateMode = !sequence_.empty() && sequence_[0] == '?';
  const bool hasIntermediate =
      !sequence_.empty() && (sequence_.back() == ' ' || sequence_.back() == '$' ||
                             sequence_.back() == '"' || sequence_.back() == '!');
  if (hasIntermediate) return;  // cursor style, soft reset and the like
  const int n = param(0, 1);
  switch (final) {
    case 'A':
      // A cursor at or below the region top stops at scrollTop_; one above it stops at row 0. With
      // top 2, row 5 and n 10, the row becomes 2.
      row_ = std::max(row_ < scrollTop_ ? 0 : scrollTop_, row_ - n);
      break;
    case 'B':
      row_ = std::min(row_ > scrollBottom_ ? rows_ - 1 : scrollBottom_, row_ + n);
      break;
    case 'C':
      column_ = std::min(columns_ - 1, column_ + n);
      break;
    case 'D':
      column_ = std::max(0, std::min(column_, columns_ - 1) - n);
      break;
    case 'E':
      row_ = std::min(rows_ - 1, row_ + n);
      column_ = 0;
      break;
    case 'F':
      row_ = std::max(0, row_ - n);
      column_ = 0;
      break;
    case 'G':
    case '`':
      column_ = std::clamp(n - 1, 0, columns_ - 1);
      break;
    case 'd':
      row_ = std::clamp(n - 1, 0, rows_ - 1);
      break;
    case 'H':
    case 'f':
      row_ = std::clamp(param(0, 1) - 1, 0, rows_ - 1);
      column_ = std::clamp(param(1, 1) - 1, 0, columns_ - 1);
      break;
    case 'J': {
      // Mode 0 erases from the cursor to the end, mode 1 from the start through the cursor, and
      // any other mode the whole screen.
      const int mode = param(0, 0);
      if (mode == 0) {
        eraseCells(row_, column_, columns_ - 1);
        for (int r = row_ + 1; r < rows_; ++r) eraseCells(r, 0, columns_ - 1);
      } else if (mode == 1) {
        for (int r = 0; r < row_; ++r) eraseCells(r, 0, columns_ - 1);
        eraseCells(row_, 0, column_);
      } else {
        for (int r = 0; r < rows_; ++r) eraseCells(r, 0, columns_ - 1);
      }
      break;
    }
    case 'K': {
      const int mode = param(0, 0);
      if (mode == 0) eraseCells(row_, std::min(column_, columns_ - 1), columns_ - 1);
      if (mode == 1) eraseCells(row_, 0, std::min(column_, columns_ - 1));
      if (mode == 2) eraseCells(row_, 0, columns_ - 1);
      break;
    }
    case 'X':
      eraseCells(row_, column_, std::min(columns_ - 1, column_ + n - 1));
      break;
    case '@': {
      // The count is capped at the cells left in the row: at index 77 of 80 with n 5, count is 3.
      // Cells pushed past the edge are lost, and blanks fill the gap at the cursor.
      const int count = std::min(n, columns_ - column_);
      for (int c = columns_ - 1; c >= column_ + count; --c) cell(row_, c) = cell(row_, c - count);
      eraseCells(row_, column_, column_ + count - 1);
      break;
    }
    case 'P': {
      // The rest of the row shifts left by count, and blanks fill the vacated cells at the right
      // end.
      const int count = std::min(n, columns_ - column_);
      for (int c = column_; c + count < columns_; ++c) cell(row_, c) = cell(row_, c + count);
      eraseCells(row_, columns_ - count, columns_ - 1);
      break;
    }
    // Outside the scroll region, inserting or deleting lines only resets the column.
    case 'L':
      if (row_ >= scrollTop_ && row_ <= scrollBottom_) scrollDown(row_, scrollBottom_, n);
      column_ = 0;
      break;
    case 'M':
      if (row_ >= scrollTop_ && row_ <= scrollBottom_) scrollUp(row_, scrollBottom_, n);
      column_ = 0;
      break;
    case 'S':
      scrollUp(scrollTop_, scrollBottom_, n);
      break;
    case 'T':
      scrollDown(scrollTop_, scrollBottom_, n);
      break;
    case 'b':
      // Going through put lets the repeated glyph wrap and scroll like typed text.
      for (int i = 0; i < n; ++i) put(lastGlyph_);
      break;
    case 'r':
      // Without parameters, the region falls back to the whole screen; bottom is never placed
      // above top, and the cursor goes home.
      scrollTop_ = std::clamp(param(0, 1) - 1, 0, rows_ - 1);
      scrollBottom_ = std::clamp(param(1, rows_) - 1, scrollTop_, rows_ - 1);
      row_ = 0;
      column_ = 0;
      break;
    case 'h':
    case 'l':
      // With one buffer, switching to or from the alternate screen is shown only as a full clear.
      // The early return keeps wrapPending_.
      if (privateMode) {
        const int mode = param(0, 0);
        if (mode == 7) autoWrap_ = final == 'h';
        if (mode == 1049 || mode == 47 || mode == 1047) {
          for (int r = 0; r < rows_; ++r) eraseCells(r, 0, columns_ - 1);
        }
      }
      return;
    default:
      return;  // SGR, reports, window operations: nothing to show
  }
  // Any handled move or edit cancels a pending wrap.
  wrapPending_ = false;
}

// Writing in the last column sets wrapPending_ instead of advancing, and the next glyph wraps
// first. With autoWrap_ off, later glyphs overwrite the last column.
void VtScreen::put(std::string glyph) {
  if (wrapPending_ && autoWrap_) {
    column_ = 0;
    lineFeed();
  }
  wrapPending_ = false;
  column_ = std::min(column_, columns_ - 1);
  lastGlyph_ = glyph;
  cell(row_, column_) = std::move(glyph);
  if (column_ == columns_ - 1) {
    wrapPending_ = true;
  } else {
    ++column_;
  }
}

void VtScreen::lineFeed() {
  wrapPending_ = false;
  // At the region bottom the region scrolls; below the region the cursor moves down until the last
  // row and never scrolls.
  if (row_ == scrollBottom_) {
    scrollUp(scrollTop_, scrollBottom_, 1);
  } else if (row_ < rows_ - 1) {
    ++row_;
  }
}

void VtScreen::reverseLineFeed() {
  wrapPending_ = false;
  if (row_ == scrollTop_) {
    scrollDown(scrollTop_, scrollBottom_, 1);
  } else if (row_ > 0) {
    --row_;
  }
}

// Each of the count passes moves rows top+1..bottom up one row and blanks bottom; rows outside
// top..bottom stay.
void VtScreen::scrollUp(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    for (int r = top; r < bottom; ++r) {
      for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r + 1, c);
    }
    eraseCells(bottom, 0, columns_ - 1);
  }
}

void VtScreen::scrollDown(int top, int bottom, int count) {
  for (int i = 0; i < count; ++i) {
    for (int r = bottom; r > top; --r) {
      for (int c = 0; c < columns_; ++c) cell(r, c) = cell(r - 1, c);
    }
    eraseCells(top, 0, columns_ - 1);
  }
}

// The range is clipped to the row, and from greater than to erases nothing.
void VtScreen::eraseCells(int row, int from, int to) {
  for (int c = std::max(0, from); c <= to && c < columns_; ++c) cell(row, c) = kBlank;
}

// Rows and columns are counted from 1; the result's byte length exceeds columns when cells hold
// multi-byte characters.
std::string VtScreen::row(int row) const {
  std::string text;
  for (int c = 0; c < columns_; ++c) text += cell(row - 1, c);
  return text;
}

// Rows are searched one by one, so text that spans two rows is not found.
bool VtScreen::shows(std::string_view text) const {
  for (int r = 1; r <= rows_; ++r) {
    if (row(r).find(text) != std::string::npos) return true;
  }
  return false;
}

// The cells from `column` to the row end are joined and then compared as a prefix, so a match may
// run on to the end of the row.
bool VtScreen::showsAt(int row, int column, std::string_view text) const {
  std::string rest;
  for (int c = column - 1; c < columns_; ++c) rest += cell(row - 1, c);
  return rest.starts_with(text);
}

// Cells are compared by index up to the smaller screen's count.
int VtScreen::cellsDifferingFrom(const VtScreen& other) const {
  int count = 0;
  for (std::size_t i = 0; i < cells_.size() && i < other.cells_.size(); ++i) {
    if (cells_[i] != other.cells_[i]) ++count;
  }
  return count;
}

// The "|" marks each row's end so that trailing blanks stay visible.
std::string VtScreen::dump() const {
  std::string out;
  for (int r = 1; r <= rows_; ++r) out += row(r) + "|\n";
  return out;
}

}  // namespace korvelin::bench
