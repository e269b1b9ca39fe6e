/*
 * Replays the bytes a terminal backend writes into a fixed grid of ShownCell values. It accepts
 * only ESC ( B or 0, CSI sequences, SO and SI, CR, LF, BS and printable bytes or UTF-8 sequences.
 * Anything else throws runtime_error, so a test fails on unexpected output. pen_ holds the
 * attributes copied into each written cell. row_, column_ and wrapPending_ form the cursor, with
 * wrapping deferred after the last column. Any action that would scroll throws instead.
 * controlSequence handles cursor modes and movement, erasing, inserting and deleting, and passes
 * SGR to selectGraphicRendition.
 */
#include "support/replay_terminal.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace korvelin::testing {

namespace {

// Splits on ';' and reads empty fields as 0: "5;;12" gives {5, 0, 12}, and "" gives {0}. Any
// non-digit byte throws.
std::vector<int> numbersOf(std::string_view parameters) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      any = true;
    } else {
      throw std::runtime_error("unexpected parameter byte in a control sequence");
    }
  }
  // The final push means the result is never empty, so callers may read element 0.
  numbers.push_back(any ? value : 0);
  return numbers;
}

// Sequence length from the lead byte; continuation bytes 0x80 to 0xBF and ASCII give 1.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

}  // namespace

// A blank cell takes the pen's background and default attributes otherwise, so erasing with a
// coloured background leaves that colour.
ShownCell ReplayTerminal::erased() const {
  ShownCell blank;
  blank.background = pen_.background;
  return blank;
}

void ReplayTerminal::play(std::string_view bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte == 0x1b) {
      // A frame must not end inside an escape; the same holds for character-set and CSI sequences
      // below.
      if (i + 1 >= bytes.size()) throw std::runtime_error("escape at the end of a frame");
      const char kind = bytes[i + 1];
      if (kind == '(') {  // G0 character set: ASCII (B) or line drawing (0)
        if (i + 2 >= bytes.size() || (bytes[i + 2] != 'B' && bytes[i + 2] != '0')) {
          throw std::runtime_error("unexpected character set");
        }
        pen_.alternate = bytes[i + 2] == '0';
        i += 3;
        continue;
      }
      if (kind != '[') throw std::runtime_error(std::string("unexpected escape ") + kind);
      std::size_t end = i + 2;
      while (end < bytes.size() && !(bytes[end] >= 0x40 && bytes[end] <= 0x7e)) ++end;
      if (end >= bytes.size()) throw std::runtime_error("unfinished control sequence");
      controlSequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
      i = end + 1;
    } else if (byte == 0x0e || byte == 0x0f) {  // shift out to line drawing, and back
      pen_.alternate = byte == 0x0e;
      ++i;
    } else if (byte == '\r') {
      column_ = 0;
      wrapPending_ = false;
      ++i;
    } else if (byte == '\n') {
      // The grid does not scroll, so a line feed on the last row throws.
      if (row_ + 1 >= rows_) throw std::runtime_error("a line feed on the last row scrolls");
      ++row_;
      wrapPending_ = false;
      ++i;
    } else if (byte == '\b') {
      if (column_ > 0) --column_;
      wrapPending_ = false;
      ++i;
    } else if (byte < 0x20 || byte == 0x7f) {
      throw std::runtime_error("unexpected control byte " + std::to_string(byte));
    } else {
      // UTF-8 where the byte begins a sequence of them, else one 8-bit byte.
      std::size_t length = utf8Length(byte);
      // A truncated sequence, or one whose following bytes are not continuation bytes, falls back
      // to a single 8-bit byte as its own glyph.
      if (i + length > bytes.size()) length = 1;
      for (std::size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(bytes[i + k]) & 0xC0) != 0x80) length = 1;
      }
      printable(std::string(bytes.substr(i, length)));
      i += length;
    }
  }
}

void ReplayTerminal::printable(std::string glyph) {
  // Writing the last column leaves the cursor there with a wrap pending. The next printable then
  // starts the following row at column 0, which is how a long answer reaches row 5, column 1.
  if (wrapPending_) {
    if (row_ + 1 >= rows_) throw std::runtime_error("writing past the bottom right scrolls");
    ++row_;
    column_ = 0;
    wrapPending_ = false;
  }
  // Set for terminals where writing the bottom right cell scrolls the screen.
  if (lastCellScrolls_ && row_ + 1 == rows_ && column_ + 1 == kColumns) {
    throw std::runtime_error("writing the bottom right cell scrolls this terminal");
  }
  ShownCell& target = cell(row_, column_);
  // The cell takes every pen attribute, including the character set, and then its glyph.
  target = pen_;
  target.glyph = std::move(glyph);
  if (column_ + 1 < kColumns) {
    ++column_;
  } else {
    wrapPending_ = true;
  }
}

void ReplayTerminal::controlSequence(std::string_view parameters, char final) {
  // Only ?25l (hide) and ?25h or ?12;25h (show) change state; the other listed private modes are
  // accepted and ignored.
  if (!parameters.empty() && parameters[0] == '?') {
    const std::string mode = std::string(parameters) + final;
    if (mode == "?25l") {
      cursorVisible_ = false;
    } else if (mode == "?25h" || mode == "?12;25h") {
      cursorVisible_ = true;
    } else if (mode != "?12l" && mode != "?0c" && mode != "?1c" && mode != "?8c") {
      // (cursor blinking off; the Linux console's cursor sizes)
      throw std::runtime_error("unexpected private mode " + mode);
    }
    return;
  }
  if (parameters == "34" && (final == 'h' || final == 'l')) return;  // screen's cursor emphasis
  if (final == 'q' && !parameters.empty() && parameters.back() == ' ') return;  // cursor style
  if (final == 'm') {
    selectGraphicRendition(parameters);
    return;
  }
  // count treats a missing or zero first parameter as 1.
  const std::vector<int> n = numbersOf(parameters);
  const int count = std::max(n[0], 1);
  // Every movement or edit below cancels a pending wrap.
  wrapPending_ = false;
  switch (final) {
    case 'H':
      // Parameters are 1-based and clamped into the grid: "23;1H" gives row 22, column 0, and a
      // bare "H" goes to the top left.
      row_ = std::clamp(count - 1, 0, rows_ - 1);
      column_ = std::clamp((n.size() > 1 ? std::max(n[1], 1) : 1) - 1, 0, kColumns - 1);
      break;
    case 'G':
      column_ = std::clamp(count - 1, 0, kColumns - 1);
      break;
    case 'J':
      // Mode 2 fills the whole cell array; mode 0 erases from the cursor through row kMostRows -
      // 1, not only the rows in use.
      if (n[0] == 2) {
        cells_.fill(erased());
      } else if (n[0] == 0) {  // from the cursor to the end of the screen
        for (int c = column_; c < kColumns; ++c) cell(row_, c) = erased();
        for (int r = row_ + 1; r < kMostRows; ++r) {
          for (int c = 0; c < kColumns; ++c) cell(r, c) = erased();
        }
      } else {
        throw std::runtime_error("only all or the rest of the screen is cleared");
      }
      break;
    case 'K':
      if (n[0] != 0) throw std::runtime_error("only to the end of the line is erased");
      for (int c = column_; c < kColumns; ++c) cell(row_, c) = erased();
      break;
    case 'X':
      // Erases count cells from the cursor, clipped at the end of the line, without moving the
      // cursor.
      for (int c = column_; c < std::min(kColumns, column_ + count); ++c) cell(row_, c) = erased();
      break;
    case '@':
      // Runs right to left so each source cell is read before it is overwritten. At column 5 with
      // count 2, column 79 takes 77, cells 5 and 6 become blank and the old 78 and 79 are lost.
      for (int c = kColumns - 1; c >= column_; --c) {
        cell(row_, c) = c - count >= column_ ? cell(row_, c - count) : erased();
      }
      break;
    case 'P':
      // Runs left to right for the same reason, shifting the row left by count and blanking the
      // cells freed at its end.
      for (int c = column_; c < kColumns; ++c) {
        cell(row_, c) = c + count < kColumns ? cell(row_, c + count) : erased();
      }
      break;
    default:
      throw std::runtime_error(std::string("unexpected control sequence ending in ") + final);
  }
}

// Parameters apply in order. Colours 90 to 97 and 100 to 107 map to 8 to 15. 38;5;n and 48;5;n set
// an indexed colour and consume two extra numbers. "0;38;5;25" resets the pen and then sets
// foreground 25. An empty parameter list reads as 0, a reset.
void ReplayTerminal::selectGraphicRendition(std::string_view parameters) {
  const std::vector<int> n = numbersOf(parameters);
  for (std::size_t i = 0; i < n.size(); ++i) {
    const int p = n[i];
    if (p == 0) {
      // A reset keeps the current character set, so line drawing survives colour changes.
      const bool alternate = pen_.alternate;  // SGR leaves the character set alone
      pen_ = ShownCell{};
      pen_.alternate = alternate;
    } else if (p == 7) {
      pen_.reverse = true;
    } else if (p == 1) {
      pen_.bold = true;
    } else if (p == 5) {
      pen_.blink = true;
    } else if (p >= 30 && p <= 37) {
      pen_.foreground = p - 30;
    } else if (p >= 40 && p <= 47) {
      pen_.background = p - 40;
    } else if (p >= 90 && p <= 97) {
      pen_.foreground = p - 90 + 8;
    } else if (p >= 100 && p <= 107) {
      pen_.background = p - 100 + 8;
    } else if ((p == 38 || p == 48) && i + 2 < n.size() && n[i + 1] == 5) {
      (p == 38 ? pen_.foreground : pen_.background) = n[i + 2];
      i += 2;
    } else {
      throw std::runtime_error("unexpected graphic rendition " + std::to_string(p));
    }
  }
}

}  // namespace korvelin::testing
