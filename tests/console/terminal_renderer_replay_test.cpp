// The renderer's frames played on a terminal: whatever shortcuts a frame
// takes (erasing, shifting, cheap moves, cells left alone), the terminal
// must end up showing the model, cell by cell and colour by colour.

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/terminal_renderer.h"
#include "support/replay_terminal.h"
#include "support/xterm_capabilities.h"

namespace korvelin {
namespace {

using testing::ReplayTerminal;
using testing::ShownCell;

// xterm-256color plain, or with every shortcut the renderer may take.
TerminalCapabilities xterm256(bool everything) {
  return everything ? testing::xterm256Erasing() : testing::xterm256();
}

// The first cell (or the cursor) the terminal shows differently from the
// model, described; empty when it shows the model.
std::string firstDifference(const ReplayTerminal& terminal, const Screen& screen,
                            const GlyphTable& glyphs) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& model = screen.at(row, column);
      const ShownCell& shown = terminal.at(row, column);
      const std::string& glyph = glyphs[model.code].bytes;
      const int foreground = kPcToAnsi[static_cast<std::size_t>(shownForeground(model) & 7)] +
                             (shownForeground(model) >= 8 ? 8 : 0);
      const int background = kPcToAnsi[static_cast<std::size_t>(shownBackground(model))];
      const bool blank = glyph == " ";
      if (shown.glyph != glyph || shown.background != background || shown.blink != blinks(model) ||
          (!blank && (shown.foreground != foreground || shown.bold))) {
        return "cell (" + std::to_string(row) + ", " + std::to_string(column) + ") shows '" +
               shown.glyph + "' " + std::to_string(shown.foreground) + " on " +
               std::to_string(shown.background) + (shown.blink ? " blinking" : "") +
               ", the model '" + glyph + "' " + std::to_string(foreground) + " on " +
               std::to_string(background) + (blinks(model) ? " blinking" : "");
      }
    }
  }
  if (terminal.cursorVisible() != screen.cursor.visible) return "cursor visibility";
  if (screen.cursor.visible &&
      (terminal.cursorRow() != screen.cursor.row ||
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
        screen.cursor = CursorState{row, pick(1, kPastRightEdge), pick(0, 2) != 0, pick(0, 1) * 5 + 1, 7};
        break;
    }
  }

 private:
  int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  Cell randomColours() {
    // Mostly the program's own pairs, sometimes anything.
    static constexpr std::uint8_t kPairs[][2] = {{10, 0}, {15, 12}, {14, 0}, {9, 0}, {26, 0}, {25, 0}};
    if (pick(0, 3) != 0) {
      const auto& pair = kPairs[pick(0, 5)];
      return Cell{' ', pair[0], pair[1]};
    }
    return Cell{' ', static_cast<std::uint8_t>(pick(0, 31)), static_cast<std::uint8_t>(pick(0, 15))};
  }

  std::uint8_t randomCode() {
    static constexpr std::uint8_t kCodes[] = {'a', 'b', 'x', ' ', ' ', 'Z', '1', 186, 205, 0, 255, 178};
    return kCodes[pick(0, sizeof kCodes - 1)];
  }

  std::mt19937 random_;
};

TEST(RendererReplayTest, EveryFrameMakesTheTerminalShowTheModel) {
  const GlyphTable glyphs = utf8Glyphs();
  for (const bool everything : {false, true}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string(everything ? "xterm with erase, shift and moves" : "plain xterm") +
                   ", seed " + std::to_string(seed));
      const TerminalCapabilities caps = xterm256(everything);
      RandomEditor editor(seed);
      Screen screen;
      TerminalView view;
      ReplayTerminal terminal;
      for (int frame = 1; frame <= 120; ++frame) {
        for (int edits = frame % 4; edits >= 0; --edits) editor.edit(screen);
        const std::string bytes = renderFrame(view, screen, caps, glyphs);
        ASSERT_NO_THROW(terminal.play(bytes)) << "frame " << frame;
        const std::string difference = firstDifference(terminal, screen, glyphs);
        ASSERT_EQ(difference, "") << "frame " << frame << ": "
                                  << ::testing::PrintToString(bytes);
      }
    }
  }
}

}  // namespace
}  // namespace korvelin
