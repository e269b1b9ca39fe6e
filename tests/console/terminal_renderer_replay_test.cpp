// The renderer's frames played on a terminal: whatever shortcuts a frame
// takes (erasing, shifting, cheap moves, cells left alone), the terminal
// must end up showing the model, cell by cell and colour by colour.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/terminal_renderer.h"
#include "support/replay_terminal.h"
#include "support/terminal_types.h"
#include "support/xterm_capabilities.h"

namespace korvelin {
namespace {

using testing::ReplayTerminal;
using testing::ShownCell;

// xterm-256color plain, or with every shortcut the renderer may take.
TerminalCapabilities xterm256(bool everything) {
  return everything ? testing::xterm256Erasing() : testing::xterm256();
}

// How a terminal with `caps` should show a model cell.
ShownCell expectedLook(const Cell& model, const TerminalCapabilities& caps,
                       const GlyphTable& glyphs) {
  ShownCell look;
  look.glyph = glyphs[model.code].bytes;
  look.alternate = glyphs[model.code].alternate;
  look.blink = blinks(model);
  const int foreground = shownForeground(model);
  const bool bright = foreground >= 8;
  if (caps.colours >= 8) {
    look.foreground = kPcToAnsi[static_cast<std::size_t>(foreground & 7)] +
                      (bright && caps.colours >= 16 ? 8 : 0);
    look.background = kPcToAnsi[static_cast<std::size_t>(shownBackground(model))];
    look.bold = bright && caps.colours < 16;
  } else {
    look.bold = bright;
    look.reverse = shownBackground(model) != 0;
  }
  return look;
}

std::string described(const ShownCell& cell) {
  return "'" + cell.glyph + "'" + (cell.alternate ? " (line drawing) " : " ") +
         std::to_string(cell.foreground) + " on " + std::to_string(cell.background) +
         (cell.bold ? " bold" : "") + (cell.blink ? " blinking" : "") +
         (cell.reverse ? " reversed" : "");
}

// The first cell (or the cursor) the terminal shows differently from the
// model, described; empty when it shows the model. Rows beyond the
// window's `rows` are not shown; a cursor there is hidden. Where writing
// the bottom right cell would scroll, that cell cannot be shown.
std::string firstDifference(const ReplayTerminal& terminal, const Screen& screen,
                            const TerminalCapabilities& caps, const GlyphTable& glyphs, int rows) {
  for (int row = 1; row <= rows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (caps.lastCellScrolls && row == rows && column == kScreenColumns) continue;
      const ShownCell want = expectedLook(screen.at(row, column), caps, glyphs);
      const ShownCell& shown = terminal.at(row, column);
      const bool blank = want.glyph == " " && !want.alternate;
      if (shown.glyph != want.glyph || shown.alternate != want.alternate ||
          shown.background != want.background || shown.blink != want.blink ||
          shown.reverse != want.reverse ||
          (!blank && (shown.foreground != want.foreground || shown.bold != want.bold))) {
        return "cell (" + std::to_string(row) + ", " + std::to_string(column) + ") shows " +
               described(shown) + ", the model " + described(want);
      }
    }
  }
  const bool cursorShown = screen.cursor.visible && screen.cursor.row <= rows;
  if (terminal.cursorVisible() != cursorShown) return "cursor visibility";
  if (cursorShown && (terminal.cursorRow() != screen.cursor.row ||
                      terminal.cursorColumn() != std::min(screen.cursor.column, kScreenColumns))) {
    return "cursor at (" + std::to_string(terminal.cursorRow()) + ", " +
           std::to_string(terminal.cursorColumn()) + ")";
  }
  return "";
}

// Edits of the kinds the program makes: text in colours, blank runs,
// a character typed or deleted inside a line, a cleared screen, the cursor.
class RandomEditor {
 public:
  explicit RandomEditor(unsigned seed) : random_(seed) {}

  void edit(Screen& screen) {
    const int row = pick(1, kScreenRows);
    const int column = pick(1, kScreenColumns);
    switch (pick(0, 6)) {
      case 0:
      case 1: {  // text
        const Cell colours = randomColours();
        const int length = pick(1, 30);
        for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
          screen.at(row, c) = Cell{randomCode(), colours.foreground, colours.background};
        }
        break;
      }
      case 2: {  // a blank run
        const Cell colours = randomColours();
        const int length = pick(1, 80);
        for (int c = column; c < column + length && c <= kScreenColumns; ++c) {
          screen.at(row, c) = Cell{' ', colours.foreground, colours.background};
        }
        break;
      }
      case 3:
      case 4: {  // a character typed or deleted between `column` and `end`
        const int end = std::min(kScreenColumns, column + pick(3, 60));
        if (pick(0, 1) == 0) {
          for (int c = end; c > column; --c) screen.at(row, c) = screen.at(row, c - 1);
          screen.at(row, column).code = randomCode();
        } else {
          for (int c = column; c < end; ++c) screen.at(row, c) = screen.at(row, c + 1);
          screen.at(row, end).code = ' ';
        }
        break;
      }
      case 5: {  // the screen cleared
        const Cell colours = randomColours();
        for (Cell& cell : screen.cells) cell = Cell{' ', colours.foreground, colours.background};
        break;
      }
      default:
        screen.cursor =
            CursorState{row, pick(1, kPastRightEdge), pick(0, 2) != 0, pick(0, 1) * 5 + 1, 7};
        break;
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  Cell randomColours() {
    // Mostly the program's own pairs, sometimes anything.
    static constexpr std::uint8_t kPairs[][2] = {{10, 0}, {15, 12}, {14, 0},
                                                 {9, 0},  {26, 0},  {25, 0}};
    if (pick(0, 3) != 0) {
      const auto& pair = kPairs[pick(0, 5)];
      return Cell{' ', pair[0], pair[1]};
    }
    return Cell{' ', static_cast<std::uint8_t>(pick(0, 31)),
                static_cast<std::uint8_t>(pick(0, 15))};
  }

  std::uint8_t randomCode() {
    static constexpr std::uint8_t kCodes[] = {'a', 'b', 'x', ' ', ' ', 'Z',
                                              '1', 186, 205, 0,   255, 178};
    return kCodes[pick(0, sizeof kCodes - 1)];
  }

  std::mt19937 random_;
};

// Plays `frames` frames of random edits on `terminal` and checks each.
void playRandomFrames(const TerminalCapabilities& caps, const GlyphTable& glyphs,
                      ReplayTerminal& terminal, int rows, unsigned seed, int frames = 120) {
  RandomEditor editor(seed);
  Screen screen;
  TerminalView view;
  for (int frame = 1; frame <= frames; ++frame) {
    for (int edits = frame % 4; edits >= 0; --edits) editor.edit(screen);
    const std::string bytes = renderFrame(view, screen, caps, glyphs);
    ASSERT_NO_THROW(terminal.play(bytes))
        << "frame " << frame << ": " << ::testing::PrintToString(bytes);
    const std::string difference = firstDifference(terminal, screen, caps, glyphs, rows);
    ASSERT_EQ(difference, "") << "frame " << frame << ": " << ::testing::PrintToString(bytes);
  }
}

TEST(RendererReplayTest, EveryFrameMakesTheTerminalShowTheModel) {
  const GlyphTable glyphs = utf8Glyphs();
  for (const bool everything : {false, true}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(everything ? "xterm with erase, shift and moves" : "plain xterm") +
                   ", seed " + std::to_string(seed));
      ReplayTerminal terminal;
      playRandomFrames(xterm256(everything), glyphs, terminal, kScreenRows, seed);
    }
  }
}

// The terminal types people have, in windows of 24 and 25 rows: colours
// where there are any, reverse video and blink where there are none, the
// line-drawing set where the glyphs are not UTF-8.
TEST(RendererReplayTest, EveryTerminalTypeShowsTheModelIn24And25Rows) {
  struct Setup {
    const char* name;
    TerminalCapabilities caps;
    GlyphTable glyphs;
    bool lastCellScrolls;  // as a terminal without xenl
  };
  const Setup setups[] = {
      {"linux", testing::linuxConsoleType(), utf8Glyphs(), false},
      {"linux without UTF-8", testing::linuxConsoleType(), asciiGlyphs(testing::kLinuxAcsc), true},
      {"vt220", testing::vt220(), asciiGlyphs(testing::kVt220Acsc), false},
      {"vt220 without xenl", testing::vt220(), asciiGlyphs(testing::kVt220Acsc), true},
      {"screen-256color", testing::screen256(), utf8Glyphs(), false},
      {"xterm", testing::xterm8(), utf8Glyphs(), false},
  };
  for (const Setup& setup : setups) {
    for (const int rows : {24, 25}) {
      SCOPED_TRACE(std::string(setup.name) + ", " + std::to_string(rows) + " rows");
      TerminalCapabilities caps = setup.caps;
      caps.shownRows = rows;
      caps.lastCellScrolls = setup.lastCellScrolls;
      ReplayTerminal terminal(rows, setup.lastCellScrolls);
      playRandomFrames(caps, setup.glyphs, terminal, rows, static_cast<unsigned>(rows), 80);
    }
  }
}

}  // namespace
}  // namespace korvelin
