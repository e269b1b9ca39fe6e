#include "console/terminal_renderer.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <iterator>

#include "console/terminfo.h"

namespace korvelin {

namespace {

// A cursor covering more than half of the cell's eight scan lines is a block.
bool isBlockCursor(const CursorState& cursor) {
  return cursor.shapeStop >= cursor.shapeStart && cursor.shapeStop - cursor.shapeStart >= 3;
}

// The most cells a row is shifted by at once: typing and deleting move a
// line by one cell at a time.
constexpr int kLongestShift = 2;

// No control sequence is shorter than ESC [ and its final byte.
constexpr std::size_t kShortestSequence = 3;

// A move costs about this much; erasing pays for one where it leaves the
// cursor behind the cells still to be written.
constexpr std::size_t kShortMoveCost = 4;

// The column numbers 1-80, for searching along a row.
constexpr std::array<int, kScreenColumns> kColumns = [] {
  std::array<int, kScreenColumns> columns{};
  for (int c = 0; c < kScreenColumns; ++c) columns[static_cast<std::size_t>(c)] = c + 1;
  return columns;
}();

// `sequence` `count` times; empty when that would be longer than any
// cursor address (so never the cheapest move) or `sequence` is empty.
std::string repeated(const std::string& sequence, int count) {
  constexpr std::size_t kLongestUsefulMove = 10;
  if (sequence.empty() || count < 1 ||
      sequence.size() * static_cast<std::size_t>(count) > kLongestUsefulMove) {
    return {};
  }
  std::string out;
  for (int i = 0; i < count; ++i) out += sequence;
  return out;
}

// DECSCUSR shapes.
constexpr int kSteadyBlock = 2;
constexpr int kSteadyUnderline = 4;

class FrameWriter {
 public:
  FrameWriter(TerminalView& view, const Screen& screen, const TerminalCapabilities& caps,
              const GlyphTable& glyphs)
      : view_(view), screen_(screen), caps_(caps), glyphs_(glyphs) {}

  std::string render() {
    if (!view_.cleared) clearTerminal();
    // A cursor on row 25 in a window of 24 rows is hidden: shown on row 24
    // it would point at a cell that it is not in.
    const bool cursorShown = screen_.cursor.visible && screen_.cursor.row <= caps_.shownRows;
    if (!cursorShown && view_.cursorVisible != false) {
      out_ += caps_.hideCursor;
      view_.cursorVisible = false;
    }
    for (int row = 1; row <= caps_.shownRows; ++row) {
      int first = 1;
      while (first <= kScreenColumns && showsRight(row, first)) ++first;
      if (first > kScreenColumns) continue;  // the row shows right already
      if (!shiftRowWhereCheaper(row, first)) writeRow(row, first);
    }
    if (cursorShown) showCursor();
    return std::move(out_);
  }

 private:
  bool hasColours() const {
    return caps_.colours >= 8 && !caps_.setForeground.empty() && !caps_.setBackground.empty();
  }

  const Glyph& glyphOf(const Cell& cell) const { return glyphs_[cell.code]; }

  bool isBlank(const Cell& cell) const {
    const Glyph& glyph = glyphOf(cell);
    return !glyph.alternate && glyph.bytes == " ";
  }

  // The attributes that show `cell` as the model means it.
  Attributes wanted(const Cell& cell) const {
    Attributes attributes;
    const int foreground = shownForeground(cell);
    const bool bright = foreground >= 8;
    if (hasColours()) {
      attributes.foreground = kPcToAnsi[foreground & 7] + (bright && caps_.colours >= 16 ? 8 : 0);
      attributes.background = kPcToAnsi[shownBackground(cell)];
      attributes.bold = bright && caps_.colours < 16 && !caps_.bold.empty();
    } else {
      attributes.foreground = Attributes::kNone;
      attributes.background = Attributes::kNone;
      attributes.bold = bright && !caps_.bold.empty();
      // Without colours an input bar (white on red) would be blank cells
      // like any other: every background but black shows reversed.
      attributes.reverse = shownBackground(cell) != 0 && !caps_.reverse.empty();
    }
    attributes.blink = blinks(cell) && !caps_.blink.empty();
    attributes.alternate = glyphOf(cell).alternate;
    return attributes;
  }

  // Whether the terminal in `attributes` shows `cell` right. A blank shows
  // no foreground, so its colour and bold do not matter. (Blink does: some
  // consoles show it as a bright background.)
  bool showsRight(const Cell& cell, const Attributes& attributes) const {
    const Attributes target = wanted(cell);
    if (isBlank(cell)) {
      return attributes.background == target.background && attributes.blink == target.blink &&
             attributes.reverse == target.reverse && !attributes.alternate;
    }
    return attributes == target;
  }

  bool sameLook(const Cell& shown, const Cell& model) const {
    if (shown == model) return true;
    if (!(glyphOf(shown) == glyphOf(model))) return false;
    return showsRight(model, wanted(shown)) && showsRight(shown, wanted(model));
  }

  // Whether the terminal already shows the model's cell at (row, column).
  // A cell that only looks the same (a blank in another foreground) is
  // taken over from the model into the view, so that from the next frame
  // on a plain comparison settles it: most of a screen is such blanks.
  bool showsRight(int row, int column) {
    const std::size_t index = Screen::index(row, column);
    if (!view_.known[index]) return false;
    Cell& shown = view_.cells[index];
    const Cell& model = screen_.cells[index];
    if (shown == model) return true;
    if (!sameLook(shown, model)) return false;
    shown = model;
    return true;
  }

  bool canErase() const { return caps_.backColourErase && hasColours(); }

  // A cell that an erase in `background` (ANSI) shows right: a blank that
  // does not blink.
  bool erasableIn(const Cell& cell, int background) const {
    if (!isBlank(cell)) return false;
    const Attributes target = wanted(cell);
    return !target.blink && target.background == background;
  }

  // The blank that most cells of the screen show, as the clear should
  // leave them; none when erasing does not fill with the background.
  std::optional<Cell> commonBlank() const {
    if (!canErase()) return std::nullopt;
    std::array<int, 8> count{};
    for (const Cell& cell : screen_.cells) ++count[static_cast<std::size_t>(shownBackground(cell))];
    const auto most = std::max_element(count.begin(), count.end()) - count.begin();
    return Cell{' ', 7, static_cast<std::uint8_t>(most)};
  }

  void clearTerminal() {
    view_ = TerminalView{};
    out_ += caps_.resetAttributes;
    view_.attributes = Attributes{};
    // A reset may not leave the line-drawing set; say so explicitly.
    out_ += caps_.alternateCharsetOff;
    const std::optional<Cell> blank = commonBlank();
    if (blank) changeAttributes(*blank);
    out_ += caps_.clearScreen;
    if (!caps_.clearScreen.empty()) {
      view_.row = 1;
      view_.column = 1;
      // The terminal erased in the background just set: every cell is known.
      if (blank) {
        view_.cells.fill(*blank);
        view_.known.set();
      }
    }
    view_.cleared = true;
  }

  // Blanks a run of cells from (row, column) with one erase (ech or el)
  // where that is cheaper than writing spaces; the number of cells done,
  // or 0 when writing is cheaper or erasing is not possible here.
  int eraseRun(int row, int column) {
    if (!canErase()) return 0;
    const Cell& first = screen_.at(row, column);
    const int background = wanted(first).background;
    if (!erasableIn(first, background)) return 0;
    // The run of erasable cells, and the last of them that needs a change.
    int end = column;
    int lastChange = column;
    while (end <= kScreenColumns && erasableIn(screen_.at(row, end), background)) {
      if (!showsRight(row, end)) lastChange = end;
      ++end;
    }
    const bool toRowEnd = end > kScreenColumns && !caps_.clearToLineEnd.empty();
    const int count = lastChange - column + 1;
    if (count <= static_cast<int>(kShortestSequence)) return 0;  // spaces are never longer
    std::string erase = toRowEnd ? caps_.clearToLineEnd : std::string();
    const std::string characters = formatCapability(caps_.eraseCharacters, count);
    if (!characters.empty() && (erase.empty() || characters.size() < erase.size())) {
      erase = characters;
    }
    if (erase.empty()) return 0;
    // Written out, the spaces would also leave the cursor behind the run;
    // an erase leaves it at the start, so a later change costs a move.
    const bool moreOnRow = std::any_of(std::begin(kColumns) + end - 1, std::end(kColumns),
                                       [&](int c) { return !showsRight(row, c); });
    const std::size_t eraseCost = erase.size() + (moreOnRow ? kShortMoveCost : 0);
    if (eraseCost >= static_cast<std::size_t>(count)) return 0;

    moveTo(row, column, false);
    changeAttributes(first);
    out_ += erase;
    const int erasedEnd = erase == caps_.clearToLineEnd ? kScreenColumns : lastChange;
    for (int c = column; c <= erasedEnd; ++c) {
      const std::size_t index = Screen::index(row, c);
      view_.cells[index] = screen_.cells[index];
      view_.known[index] = true;
    }
    return count;
  }

  void resetAttributes() {
    const bool mayBeAlternate = !view_.attributes || view_.attributes->alternate;
    out_ += caps_.resetAttributes;
    view_.attributes = Attributes{};
    if (mayBeAlternate) out_ += caps_.alternateCharsetOff;
  }

  void changeAttributes(const Cell& cell) {
    const Attributes full = wanted(cell);
    const bool blank = isBlank(cell);
    if (!view_.attributes || (view_.attributes->bold && !full.bold && !blank) ||
        (view_.attributes->blink && !full.blink) || (view_.attributes->reverse && !full.reverse)) {
      resetAttributes();  // the only way to switch bold, blink or reverse off
    }
    Attributes& current = *view_.attributes;
    Attributes target = full;
    if (blank) {
      // The foreground stays as it is: a blank does not show it.
      target = current;
      target.background = full.background;
      target.blink = full.blink;
      target.reverse = full.reverse;
      target.alternate = false;
    }
    if (target.bold && !current.bold) out_ += caps_.bold;
    if (target.blink && !current.blink) out_ += caps_.blink;
    if (target.reverse && !current.reverse) out_ += caps_.reverse;
    if (target.foreground >= 0 && target.foreground != current.foreground) {
      out_ += formatCapability(caps_.setForeground, target.foreground);
    }
    if (target.background >= 0 && target.background != current.background) {
      out_ += formatCapability(caps_.setBackground, target.background);
    }
    if (target.alternate != current.alternate) {
      out_ += target.alternate ? caps_.alternateCharsetOn : caps_.alternateCharsetOff;
    }
    current = target;
  }

  // Writing the cells from the cursor up to `column` again, when they all
  // show right in the current attributes; nullopt when they do not.
  std::optional<std::string> rewriteUpTo(int row, int column) const {
    if (!view_.attributes) return std::nullopt;
    std::string bytes;
    for (int c = view_.column; c < column; ++c) {
      const std::size_t index = Screen::index(row, c);
      const Cell& cell = screen_.cells[index];
      if (!view_.known[index] || !sameLook(view_.cells[index], cell) ||
          !showsRight(cell, *view_.attributes)) {
        return std::nullopt;
      }
      bytes += glyphOf(cell).bytes;
    }
    return bytes;
  }

  // Roughly what writing the cells of `row` from `from` on that do not
  // show right would cost: their glyphs and a move before each run of
  // them. `shown(column)` is what the terminal shows there, or null when
  // that is not known.
  template <typename Shown>
  std::size_t rewriteCost(int row, int from, Shown shown) const {
    std::size_t cost = 0;
    bool inRun = false;
    for (int column = from; column <= kScreenColumns; ++column) {
      const Cell& model = screen_.at(row, column);
      const Cell* cell = shown(column);
      // Cheaper than sameLook, and close enough for an estimate: other
      // codes count as changed even where their glyphs happen to agree.
      const bool right =
          cell && (*cell == model || (cell->code == model.code && sameLook(*cell, model)));
      if (!right) {
        if (!inRun) cost += kShortMoveCost;
        cost += glyphOf(model).bytes.size();
      }
      inRun = !right;
    }
    return cost;
  }

  // The sequence that shifts by `count` cells: the parameterised form, or
  // the single one for one cell when it is shorter; empty when neither.
  static std::string shiftSequence(const std::string& parameterised, const std::string& single,
                                   int count) {
    std::string sequence = formatCapability(parameterised, count);
    if (count == 1 && !single.empty() && (sequence.empty() || single.size() < sequence.size())) {
      sequence = single;
    }
    return sequence;
  }

  // Sends what `row` needs from column `from` on: erased runs and written
  // cells.
  void writeRow(int row, int from) {
    int column = from;
    while (column <= kScreenColumns) {
      if (showsRight(row, column)) {
        ++column;
      } else if (const int erased = eraseRun(row, column); erased > 0) {
        column += erased;
      } else {
        writeCell(row, column, screen_.at(row, column));
        ++column;
      }
    }
  }

  // A sideways shift of the cells of a row from `from` on: `by` cells to
  // the right (inserting) or to the left (negative, deleting).
  struct Shift {
    int from;
    int by;
    std::string sequence;
  };

  // From the first cell of `row` that does not show right on, the row may
  // show the model shifted sideways: a character typed or deleted mid-line
  // moves the rest of the line. Then the terminal inserts or deletes that
  // many cells itself, and writing mends only what still differs. The
  // likeliest shift is tried against plain writing and the shorter output
  // kept. False when no shift was worth trying (the row is not sent yet).
  bool shiftRowWhereCheaper(int row, int first) {
    const std::optional<Shift> shift = promisingShift(row, first);
    if (!shift) return false;
    const TerminalView before = view_;
    const std::size_t mark = out_.size();
    applyShift(row, *shift);
    writeRow(row, first);
    const std::string shifted = out_.substr(mark);
    const TerminalView afterShift = view_;
    view_ = before;
    out_.resize(mark);
    writeRow(row, first);
    if (out_.size() - mark > shifted.size()) {
      out_.resize(mark);
      out_ += shifted;
      view_ = afterShift;
    }
    return true;
  }

  // The shift whose rough cost (rewriteCost) beats writing the row's
  // changed cells, the first at column `first`, as they are; if any.
  std::optional<Shift> promisingShift(int row, int first) const {
    // The last cell of the bottom row could not be mended.
    if (row == caps_.shownRows && caps_.lastCellScrolls) return std::nullopt;
    for (int column = first; column <= kScreenColumns; ++column) {
      if (!view_.known[Screen::index(row, column)]) return std::nullopt;
    }
    const auto viewCell = [&](int column) -> const Cell* {
      if (column < first || column > kScreenColumns) return nullptr;  // shifted in: unknown
      return &view_.cells[Screen::index(row, column)];
    };
    std::size_t best = rewriteCost(row, first, viewCell);
    // A shift sends its sequence and still writes at least one cell: a row
    // whose changes cost no more than that (an echoed character) stays.
    if (best <= kShortestSequence + kShortMoveCost + 1) return std::nullopt;
    std::optional<Shift> chosen;
    const auto consider = [&](int by, const std::string& parameterised, const std::string& single) {
      const std::size_t rest =
          rewriteCost(row, first, [&](int column) { return viewCell(column - by); });
      // Formatting the sequence costs more than the estimate: done only
      // when the shift can still pay.
      if (rest + kShortestSequence >= best) return;
      const std::string sequence = shiftSequence(parameterised, single, by < 0 ? -by : by);
      if (!sequence.empty() && rest + sequence.size() < best) {
        best = rest + sequence.size();
        chosen = Shift{first, by, sequence};
      }
    };
    for (int count = 1; count <= kLongestShift; ++count) {
      consider(count, caps_.insertCharacters, caps_.insertCharacter);
      consider(-count, caps_.deleteCharacters, caps_.deleteCharacter);
    }
    return chosen;
  }

  // Sends the shift; the view shifts with the terminal, and the cells
  // shifted in are unknown.
  void applyShift(int row, const Shift& shift) {
    moveTo(row, shift.from, false);
    out_ += shift.sequence;
    std::array<Cell, kScreenColumns + 1> cells{};
    std::bitset<kScreenColumns + 1> known;
    for (int column = shift.from; column <= kScreenColumns; ++column) {
      cells[static_cast<std::size_t>(column)] = view_.cells[Screen::index(row, column)];
      known[static_cast<std::size_t>(column)] = view_.known[Screen::index(row, column)];
    }
    for (int column = shift.from; column <= kScreenColumns; ++column) {
      const int from = column - shift.by;
      const std::size_t index = Screen::index(row, column);
      const bool inRow = from >= shift.from && from <= kScreenColumns;
      if (inRow) view_.cells[index] = cells[static_cast<std::size_t>(from)];
      view_.known[index] = inRow && known[static_cast<std::size_t>(from)];
    }
  }

  // Moves the cursor to (row, column) the cheapest way. `forCharacter`:
  // a character is written next, so a pending wrap already lands there.
  void moveTo(int row, int column, bool forCharacter) {
    if (view_.row == row && view_.column == column && (forCharacter || !view_.wrapPending)) {
      return;
    }
    std::string best = formatCapability(caps_.cursorAddress, row - 1, column - 1);
    const auto consider = [&best](const std::string& candidate) {
      if (!candidate.empty() && candidate.size() < best.size()) best = candidate;
    };
    const bool placeKnown = view_.row > 0 && view_.column > 0 && !view_.wrapPending;
    if (placeKnown && view_.row == row) {
      consider(formatCapability(caps_.columnAddress, column - 1));
      if (column == 1) consider(caps_.carriageReturn);
      if (view_.column < column) {
        if (std::optional<std::string> rewrite = rewriteUpTo(row, column)) consider(*rewrite);
      } else {
        consider(repeated(caps_.cursorLeft, view_.column - column));
      }
    }
    if (placeKnown && row > view_.row && !caps_.cursorDown.empty()) {
      // Line feeds keep the column; a carriage return or a column address
      // puts it right.
      const std::string down = repeated(caps_.cursorDown, row - view_.row);
      if (column == view_.column) {
        consider(down);
      } else if (column == 1 && !down.empty() && !caps_.carriageReturn.empty()) {
        consider(caps_.carriageReturn + down);
      } else if (!down.empty() && !caps_.columnAddress.empty()) {
        consider(down + formatCapability(caps_.columnAddress, column - 1));
      }
    }
    out_ += best;
    view_.row = row;
    view_.column = column;
    view_.wrapPending = false;
  }

  void writeCell(int row, int column, const Cell& cell) {
    const std::size_t index = Screen::index(row, column);
    view_.cells[index] = cell;
    view_.known[index] = true;
    if (row == caps_.shownRows && column == kScreenColumns && caps_.lastCellScrolls) return;
    moveTo(row, column, true);
    changeAttributes(cell);
    out_ += glyphOf(cell).bytes;
    view_.wrapPending = false;
    if (column < kScreenColumns) {
      view_.column = column + 1;
    } else if (caps_.wrapsAfterLastColumn && row < caps_.shownRows) {
      view_.row = row + 1;
      view_.column = 1;
      view_.wrapPending = true;
    } else {
      view_.row = 0;
      view_.column = 0;
    }
  }

  void showCursor() {
    const CursorState& cursor = screen_.cursor;
    // Past the right edge the cursor shows in column 80.
    moveTo(cursor.row, std::min(cursor.column, kScreenColumns), false);
    const bool block = isBlockCursor(cursor);
    if (!caps_.cursorStyle.empty()) {
      if (view_.cursorVisible != true) {
        out_ += caps_.showCursor;
        view_.cursorVisible = true;
        view_.blockCursor.reset();  // some terminals reset the style with it
      }
      if (view_.blockCursor != block) {
        out_ += formatCapability(caps_.cursorStyle, block ? kSteadyBlock : kSteadyUnderline);
        view_.blockCursor = block;
      }
    } else if (view_.cursorVisible != true || view_.blockCursor != block) {
      const bool veryVisible = block && !caps_.veryVisibleCursor.empty();
      // Not every cvvis also shows a hidden cursor (screen's only
      // emphasises it): one that does not set mode 25 gets cnorm first
      // where the cursor may be hidden.
      if (veryVisible && view_.cursorVisible != true &&
          caps_.veryVisibleCursor.find("25h") == std::string::npos) {
        out_ += caps_.showCursor;
      }
      out_ += veryVisible ? caps_.veryVisibleCursor : caps_.showCursor;
      view_.cursorVisible = true;
      view_.blockCursor = block;
    }
  }

  TerminalView& view_;
  const Screen& screen_;
  const TerminalCapabilities& caps_;
  const GlyphTable& glyphs_;
  std::string out_;
};

}  // namespace

std::string renderFrame(TerminalView& view, const Screen& screen,
                        const TerminalCapabilities& capabilities, const GlyphTable& glyphs) {
  return FrameWriter(view, screen, capabilities, glyphs).render();
}

}  // namespace korvelin
