#pragma once
// Turns the screen model into the bytes that make a terminal show it,
// sending only what differs from what the terminal shows already. Pure: the
// terminal's abilities come in as capability strings, so tests can render
// for any terminal type without one.

#include <array>
#include <bitset>
#include <optional>
#include <string>

#include "console/glyph_table.h"
#include "console/screen.h"

namespace korvelin {

// The capability strings the renderer uses, as the terminfo entry gives
// them (parameterised ones unformatted). An empty string: not available.
struct TerminalCapabilities {
  std::string clearScreen;      // clear
  std::string cursorAddress;    // cup: row, column counted from 0
  std::string columnAddress;    // hpa: column counted from 0
  std::string carriageReturn;   // cr
  std::string cursorLeft;       // cub1
  std::string cursorDown;       // cud1 (a line feed: output is never translated)
  std::string eraseCharacters;  // ech: blanks n cells from the cursor, which stays
  std::string clearToLineEnd;   // el: blanks from the cursor to the end of its row
  // Shift the rest of the cursor's row right (insert) or left (delete) by
  // n cells; the cursor stays.
  std::string insertCharacters;  // ich
  std::string insertCharacter;   // ich1
  std::string deleteCharacters;  // dch
  std::string deleteCharacter;   // dch1
  std::string resetAttributes;   // sgr0
  std::string setForeground;     // setaf: ANSI colour number
  std::string setBackground;     // setab
  std::string bold;
  std::string blink;
  // rev, or smso where rev is missing: on a terminal without colours,
  // cells on a background other than black show in reverse video.
  std::string reverse;
  std::string hideCursor;           // civis
  std::string showCursor;           // cnorm
  std::string veryVisibleCursor;    // cvvis: the block cursor where Ss is missing
  std::string cursorStyle;          // Ss (DECSCUSR): 2 steady block, 4 steady underline
  std::string alternateCharsetOn;   // smacs
  std::string alternateCharsetOff;  // rmacs
  int colours = 0;
  // Erasing (clear, ech, el) fills with the current background colour
  // (bce), so erased cells are known to show blanks on that colour.
  bool backColourErase = false;
  // The terminal is exactly 80 columns wide and wraps (am): a character
  // after column 80 lands in column 1 of the next row without a cursor move.
  bool wrapsAfterLastColumn = false;
  // Writing the bottom right cell would scroll the terminal (am without
  // xenl on a terminal of exactly 80 x shownRows): that cell is never
  // written.
  bool lastCellScrolls = false;
  // The rows of the screen the window has room for: 25, or 24 in a window
  // of 24 rows, which lacks only row 25 (outside the text area).
  int shownRows = kScreenRows;
};

// Terminal attributes as the terminal numbers them (ANSI colour order).
struct Attributes {
  static constexpr int kUnknown = -2;  // after a reset: must be set before use
  static constexpr int kNone = -1;     // the terminal has no colours
  int foreground = kUnknown;
  int background = kUnknown;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  bool alternate = false;  // line-drawing character set
  friend bool operator==(const Attributes&, const Attributes&) = default;
};

// What the terminal shows, as far as the renderer knows. A default view
// knows nothing: the next frame clears the terminal and draws every cell
// the clear did not leave right.
struct TerminalView {
  std::array<Cell, kScreenRows * kScreenColumns> cells{};
  std::bitset<kScreenRows * kScreenColumns> known;
  bool cleared = false;
  // Where the next character lands; 0 when unknown.
  int row = 0;
  int column = 0;
  // The last character went into column 80: the next one lands at (row,
  // column) above, but the terminal's cursor still sits at column 80.
  bool wrapPending = false;
  std::optional<Attributes> attributes;
  std::optional<bool> cursorVisible;
  std::optional<bool> blockCursor;
};

// The PC text-mode colour (0-7) as the terminal's ANSI colour number.
inline constexpr std::array<int, 8> kPcToAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The bytes that make the terminal show `screen`, given that it shows
// `view` now; `view` is updated to match. Changed cells only, the cheapest
// cursor moves, attribute changes only where they differ, and no reset at
// the end: echoing a character in unchanged colours costs that one
// character. Where a row's cells only moved sideways (a character typed
// or deleted mid-line), the terminal shifts them itself when that is
// cheaper. Model bytes go out only as their glyphs.
std::string renderFrame(TerminalView& view, const Screen& screen,
                        const TerminalCapabilities& capabilities, const GlyphTable& glyphs);

}  // namespace korvelin
