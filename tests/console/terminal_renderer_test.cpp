/*
 * Tests renderFrame, which compares the Screen model with a TerminalView of what the terminal is
 * believed to show and returns the bytes that bring the terminal up to date, using a
 * TerminalCapabilities set and a GlyphTable. The fixture holds all four. render() also updates the
 * view, so a second render with no change returns nothing. settle() puts the terminal into a known
 * state, including the colours it last drew in. Most tests choose capabilities and glyphs, reset
 * the view when those change, settle, edit the screen, and then check the exact bytes sent, such
 * as the cheapest cursor moves, colour and attribute changes, erases and shifted rows.
 */
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include "support/terminal_types.h"
#include "support/xterm_capabilities.h"

namespace korvelin {
namespace {

using testing::xterm256;
using testing::xterm256Erasing;

// The Linux console: eight colours, no cursor style, no column address.
TerminalCapabilities linuxConsole() {
  // Only the capabilities assigned here are set; the cursor-style and column-address capabilities
  // are not, which the bold-colour and very-visible-cursor tests rely on.
  TerminalCapabilities caps;
  caps.clearScreen = "\x1b[H\x1b[J";
  caps.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  caps.carriageReturn = "\r";
  caps.resetAttributes = "\x1b[m\x0f";
  caps.setForeground = "\x1b[3%p1%dm";
  caps.setBackground = "\x1b[4%p1%dm";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.hideCursor = "\x1b[?25l\x1b[?1c";
  caps.showCursor = "\x1b[?25h\x1b[?0c";
  caps.veryVisibleCursor = "\x1b[?25h\x1b[?8c";
  caps.alternateCharsetOn = "\x0e";
  caps.alternateCharsetOff = "\x0f";
  caps.colours = 8;
  caps.wrapsAfterLastColumn = true;
  return caps;
}

// PrintToString escapes control bytes, so a failed comparison prints readable text instead of raw
// escapes that would act on the terminal showing the log.
std::string printable(const std::string& bytes) { return ::testing::PrintToString(bytes); }

struct RendererTest : ::testing::Test {
  TerminalCapabilities caps = xterm256();
  GlyphTable glyphs = utf8Glyphs();
  // A default view means nothing is known yet, so the next render sends a full frame; tests that
  // change caps or glyphs reset it so the next frame is built from scratch with them.
  TerminalView view;
  Screen screen;

  // The program's start: light green on black, cursor hidden.
  RendererTest() {
    // Every cell is a blank in colour 10 on 0, the light green on black the comment names.
    for (Cell& cell : screen.cells) cell = Cell{' ', 10, 0};
    screen.cursor.visible = false;
  }

  std::string render() { return renderFrame(view, screen, caps, glyphs); }

  // The terminal shows the screen as it is now and was last drawing in the
  // given colours (a mark drawn in them and then forgotten).
  void settle(int foreground = 10, int background = 0) {
    // The first render makes the terminal match the screen. Drawing a mark at (25, 1) in the
    // requested colours then leaves those colours active on the terminal, and leaves the cursor on
    // row 25 while the cursor is hidden.
    render();
    Cell& corner = screen.at(25, 1);
    const Cell before = corner;
    corner =
        Cell{'.', static_cast<std::uint8_t>(foreground), static_cast<std::uint8_t>(background)};
    render();
    corner = before;
    // Restoring the corner in both screen and view, without a render, keeps the next diff free of
    // the mark, while the terminal's colours stay as the mark left them.
    view.cells[Screen::index(25, 1)] = before;
  }

  // Each byte fills one cell, going right from column; the casts keep bytes of 128 and above, such
  // as 205, as codes 128-255 instead of negative values.
  void put(int row, int column, std::string_view text, int foreground = 10, int background = 0) {
    for (char c : text) {
      screen.at(row, column++) =
          Cell{static_cast<std::uint8_t>(c), static_cast<std::uint8_t>(foreground),
               static_cast<std::uint8_t>(background)};
    }
  }
};

TEST_F(RendererTest, FullFirstFrame) {
  // 2000 blanks are 80 columns by 25 rows; only the background is set before them, because blanks
  // show nothing of the foreground.
  screen = Screen{};  // 7 on 0 blanks, cursor shown at (1, 1), thin
  const std::string expected = std::string("\x1b(B\x1b[m") + "\x1b(B" + "\x1b[H\x1b[2J" +
                               "\x1b[40m" + std::string(2000, ' ') + "\x1b[1;1H" +
                               "\x1b[?12l\x1b[?25h" + "\x1b[4 q";
  EXPECT_EQ(printable(render()), printable(expected));
  EXPECT_EQ(render(), "") << "nothing changed, nothing sent";
}

TEST_F(RendererTest, EchoedCharacterCostsOneByte) {
  screen.cursor = CursorState{5, 10, true, 6, 7};
  settle();
  put(5, 10, "x");
  screen.cursor.column = 11;
  // Writing x moves the terminal cursor to column 11 by itself, and the colours already match, so
  // no move and no attribute bytes are needed.
  EXPECT_EQ(printable(render()), printable("x"));
}

TEST_F(RendererTest, EchoIntoAnInputBarCostsOneByteAfterTheFirst) {
  put(5, 10, std::string(20, ' '), 15, 12);
  screen.cursor = CursorState{5, 10, true, 6, 7};
  settle();
  put(5, 10, "a", 15, 12);
  screen.cursor.column = 11;
  // 15 goes out as bright white 97; background 12 keeps its low three bits, 12 & 7 = 4, PC red,
  // which is ANSI 1, hence 41.
  EXPECT_EQ(printable(render()), printable("\x1b[97m\x1b[41ma")) << "white on the bar's red";
  put(5, 11, "b", 15, 12);
  screen.cursor.column = 12;
  // The bar's colours are still active from the first key, so only the byte is sent.
  EXPECT_EQ(printable(render()), printable("b"));
}

TEST_F(RendererTest, BlanksInAnotherForegroundAreNotSentAgain) {
  settle();
  // A blank shows only its background, so a change of foreground alone sends nothing.
  for (Cell& cell : screen.cells) cell.foreground = 7;
  EXPECT_EQ(render(), "");
  for (Cell& cell : screen.cells) cell.code = 0;
  EXPECT_EQ(render(), "") << "code 0 shows as a blank too";
}

TEST_F(RendererTest, ColoursAreMappedFromThePcPalette) {
  // Foreground PC colour -> the ANSI colour setaf gets on a 256-colour terminal.
  const int ansiOf[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
  for (int pc = 0; pc < 16; ++pc) {
    SCOPED_TRACE("foreground " + std::to_string(pc));
    // Settling in 7 when pc is 10 makes every case need a foreground change, so setaf always
    // appears in the expected bytes.
    settle(pc == 10 ? 7 : 10, 0);
    put(2, 1, "A", pc, 0);
    const std::string setaf = ansiOf[pc] < 8 ? "\x1b[3" + std::to_string(ansiOf[pc]) + "m"
                                             : "\x1b[9" + std::to_string(ansiOf[pc] - 8) + "m";
    EXPECT_EQ(printable(render()), printable("\x1b[2;1H" + setaf + "A"));
    // Blanking the cell again and rendering leaves the next case with an unchanged screen.
    put(2, 1, " ");
    render();
  }
}

TEST_F(RendererTest, BackgroundUsesItsLowThreeBitsAndBlackIsRealBlack) {
  const struct {
    int background;
    const char* setab;
  } cases[] = {{12, "\x1b[41m"}, {4, "\x1b[41m"}, {1, "\x1b[44m"}, {9, "\x1b[44m"},
               {3, "\x1b[46m"},  {6, "\x1b[43m"}, {8, "\x1b[40m"}};
  for (const auto& c : cases) {
    SCOPED_TRACE("background " + std::to_string(c.background));
    // Settling on background 2 makes every case send a setab.
    settle(10, 2);  // the terminal is in green background now
    put(2, 1, "A", 10, c.background);
    EXPECT_EQ(printable(render()), printable(std::string("\x1b[2;1H") + c.setab + "A"));
    put(2, 1, " ");
    render();
  }
}

TEST_F(RendererTest, BlinkingForegroundAndItsEnd) {
  settle();
  // 26 is 10 plus 16; since 10 is already active, only blink is sent.
  put(3, 1, "NO", 26, 0);  // blinking light green
  EXPECT_EQ(printable(render()), printable("\x1b[3;1H\x1b[5mNO"));
  put(3, 3, "k");  // plain light green: blink off needs a reset
  // A reset clears the colours as well, so after it the charset and both colours are sent again
  // before k.
  EXPECT_EQ(printable(render()), printable("\x1b(B\x1b[m\x1b[92m\x1b[40mk"));
}

TEST_F(RendererTest, BrightColoursUseBoldOnEightColourTerminals) {
  caps = linuxConsole();
  view = TerminalView{};
  settle(2, 0);
  put(4, 1, "Y", 14, 0);  // yellow: bold brown
  // 14 is 6 plus 8; PC 6 is ANSI 3, so yellow goes out as bold then "\x1b[33m".
  EXPECT_EQ(printable(render()), printable("\x1b[4;1H\x1b[1m\x1b[33mY"));
  put(4, 2, "g", 2, 0);  // plain green: bold off needs a reset
  // The Linux console's own resetAttributes bytes start the sequence, then green and black are set
  // again.
  EXPECT_EQ(printable(render()), printable("\x1b[m\x0f\x1b[32m\x1b[40mg"));
}

TEST_F(RendererTest, CursorMovesTheCheapestWay) {
  put(5, 20, "abcdefgh");
  // Columns 40-43 hold four line-drawing cells, "xyz" sits at 50-52 in colour 14, and "abcdefgh"
  // at 20-27.
  put(5, 40, std::string(4, static_cast<char>(205)));  // double lines, 3 bytes each in UTF-8
  put(5, 50, "xyz", 14, 0);
  const struct {
    const char* name;
    int row1, column1, row2, column2;
    std::string between;
  } cases[] = {
      {"two cells apart: rewrite them", 5, 20, 5, 23, "bc"},
      {"far apart on a row: column address", 5, 20, 5, 70, "\x1b[70G"},
      {"another row: cursor address", 5, 20, 9, 21, "\x1b[9;21H"},
      {"box characters cost more than a move", 5, 39, 5, 44, "\x1b[44G"},
      {"one box character is cheaper than a move", 5, 39, 5, 41, "\xe2\x95\x90"},
      {"cells in other colours are not rewritten", 5, 49, 5, 51, "\x1b[51G"},
  };
  // After 1 is written the terminal cursor is one column on. Rewriting 'b' and 'c' costs 2 bytes
  // against 5 for "\x1b[23G". Four box cells cost 12 bytes against 5, one costs 3, and cell 50
  // would need colour changes.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle();
    const Cell first = screen.at(c.row1, c.column1);
    const Cell second = screen.at(c.row2, c.column2);
    // Only the code changes; foreground 10 matches the settled colours, so no attribute bytes
    // enter the expected output.
    screen.at(c.row1, c.column1).code = '1';
    screen.at(c.row1, c.column1).foreground = 10;
    screen.at(c.row2, c.column2).code = '2';
    screen.at(c.row2, c.column2).foreground = 10;
    const std::string firstMove =
        "\x1b[" + std::to_string(c.row1) + ";" + std::to_string(c.column1) + "H";
    EXPECT_EQ(printable(render()), printable(firstMove + "1" + c.between + "2"));
    screen.at(c.row1, c.column1) = first;
    screen.at(c.row2, c.column2) = second;
    render();
  }
}

TEST_F(RendererTest, CursorBackToColumnOneIsACarriageReturn) {
  screen.cursor = CursorState{5, 1, true, 6, 7};
  settle();
  put(5, 30, "x");
  // After x the visible cursor must return to (5, 1), and a carriage return is one byte.
  EXPECT_EQ(printable(render()), printable("\x1b[30Gx\r"));
}

TEST_F(RendererTest, AFullRowContinuesOnTheNextWithoutAMove) {
  settle();
  put(3, 80, "a");
  put(4, 1, "b");
  // After column 80 the terminal continues at row 4, column 1, so "b" needs no move; (7, 2) is not
  // column 1, so there d needs a cursor address.
  EXPECT_EQ(printable(render()), printable("\x1b[3;80Hab"));
  put(6, 80, "c");
  put(7, 2, "d");
  EXPECT_EQ(printable(render()), printable("\x1b[6;80Hc\x1b[7;2Hd"));
}

TEST_F(RendererTest, CursorPastTheRightEdgeShowsInColumn80) {
  screen.cursor = CursorState{3, kPastRightEdge, true, 6, 7};
  settle();
  put(3, 80, "z");
  // The cursor shows at (3, 80) already, but after a character in column 80
  // the terminal is about to wrap: it is placed again.
  EXPECT_EQ(printable(render()), printable("z\x1b[3;80H"));
}

TEST_F(RendererTest, ControlCodesInTheModelGoOutAsGlyphs) {
  settle();
  // Bytes that would act as controls go out as their glyphs' UTF-8 bytes; codes 0 and 255 come out
  // as plain blanks, the two spaces before '['.
  put(2, 1, std::string{'\x1b', '\x9b', '\x07', '\x0d', '\x0a', '\x7f', '\x00', '\xff', '['});
  EXPECT_EQ(
      printable(render()),
      printable(
          "\x1b[2;1H\xe2\x86\x90\xc2\xa2\xe2\x80\xa2\xe2\x99\xaa\xe2\x97\x99\xe2\x8c\x82  ["));
}

TEST_F(RendererTest, CursorVisibilityAndShape) {
  settle();
  screen.cursor = CursorState{2, 2, true, 1, 7};
  // shapeStart 1 gives the block, sent as style 2; 6 gives style 4.
  EXPECT_EQ(printable(render()), printable("\x1b[2;2H\x1b[?12l\x1b[?25h\x1b[2 q")) << "block";
  screen.cursor.shapeStart = 6;
  EXPECT_EQ(printable(render()), printable("\x1b[4 q")) << "thin";
  screen.cursor.visible = false;
  EXPECT_EQ(printable(render()), printable("\x1b[?25l")) << "hidden";
  screen.cursor.row = 9;
  // Hiding sends only "\x1b[?25l", and moving a hidden cursor sends nothing.
  EXPECT_EQ(render(), "") << "a hidden cursor is not moved";
}

TEST_F(RendererTest, BlockCursorWithoutCursorStyleUsesVeryVisible) {
  caps = linuxConsole();
  view = TerminalView{};
  settle();
  screen.cursor = CursorState{2, 2, true, 1, 7};
  // Without a cursor-style capability the block uses veryVisibleCursor and the thin shape uses
  // showCursor.
  EXPECT_EQ(printable(render()), printable("\x1b[2;2H\x1b[?25h\x1b[?8c"));
  screen.cursor.shapeStart = 6;
  EXPECT_EQ(printable(render()), printable("\x1b[?25h\x1b[?0c"));
}

TEST_F(RendererTest, BottomRightCellIsLeftAloneWhereWritingItWouldScroll) {
  caps.lastCellScrolls = true;
  settle();
  put(25, 79, "ab");
  // Only a is written; settle's mark left the cursor on row 25, so a column address is enough.
  EXPECT_EQ(printable(render()), printable("\x1b[79Ga")) << "the cursor was on row 25";
}

TEST_F(RendererTest, LineDrawingCharactersWithoutUtf8) {
  // The acsc pairs map line-drawing codes to the alternate charset, which the expected bytes
  // switch on before the two line cells and off again before A.
  glyphs = asciiGlyphs("``aaffggjjkkllmmnnooppqqrrssttuuvvwwxx");
  view = TerminalView{};
  settle();
  put(2, 1, std::string{'\xc9', '\xcd', 'A'});
  EXPECT_EQ(printable(render()), printable("\x1b[2;1H\x1b(0lq\x1b(BA"));
}

TEST_F(RendererTest, ClearingInTheBackgroundColourLeavesOnlyTheTextToWrite) {
  caps = xterm256Erasing();
  put(2, 23, "Title");
  // Setting black before the clear makes the cleared screen already hold the blanks; from home,
  // "\n" reaches row 2 and a column address reaches 23.
  EXPECT_EQ(printable(render()),
            printable(std::string("\x1b(B\x1b[m") + "\x1b(B" + "\x1b[40m" + "\x1b[H\x1b[2J" +
                      "\x1b[?25l" + "\n\x1b[23G" + "\x1b[92mTitle"))
      << "black set before the clear; the blanks are not sent";
  EXPECT_EQ(render(), "");

  // The clear takes the background most of the screen has.
  view = TerminalView{};
  // With the background 1 on nearly every cell, the clear is done in it; only the title's cells
  // differ.
  for (Cell& cell : screen.cells) cell.background = 1;
  put(2, 23, "Title", 10, 0);
  const std::string frame = render();
  // 21 bytes are 6 for the reset, 3 for the charset, 5 for "\x1b[44m" and 7 for the clear.
  EXPECT_EQ(printable(frame.substr(0, 21)), printable("\x1b(B\x1b[m\x1b(B\x1b[44m\x1b[H\x1b[2J"));
  EXPECT_EQ(frame.find(' '), std::string::npos) << printable(frame);
}

TEST_F(RendererTest, BlanksAreErasedWhereThatIsCheaperThanWritingThem) {
  const struct {
    const char* name;
    int column;
    int length;
    int foreground;
    int background;
    std::string expected;
  } cases[] = {
      {"to the row's end: clear to line end", 10, 71, 10, 0, "\x1b[5;10H\x1b[K"},
      {"inside the row: erase characters", 10, 30, 10, 0, "\x1b[5;10H\x1b[30X"},
      {"a short run: spaces", 10, 3, 10, 0, "\x1b[5;10H   "},
      {"in a red bar: the bar's background first", 10, 30, 15, 12, "\x1b[5;10H\x1b[41m\x1b[30X"},
      {"blinking blanks are written", 10, 8, 26, 0, "\x1b[5;10H\x1b[5m        "},
  };
  // Row 5 is blanked and x's are written from column 10. A 'z' at column 79 stops every run short
  // of the row's end except the first, where 10 + 71 reaches column 80. The x's are then replaced
  // with blanks in each case's colours.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    caps = xterm256Erasing();
    view = TerminalView{};
    put(5, 1, std::string(80, ' '));
    put(5, 10, std::string(static_cast<std::size_t>(c.length), 'x'));
    put(5, 79, c.column + c.length <= 78 ? "z" : "");
    settle();
    put(5, 10, std::string(static_cast<std::size_t>(c.length), ' '), c.foreground, c.background);
    EXPECT_EQ(printable(render()), printable(c.expected));
    // The view records the erased cells as blanks in their colours, so nothing is sent again.
    EXPECT_EQ(render(), "") << "the erased cells are known";
  }
}

TEST_F(RendererTest, ErasingIsLeftAloneWithoutBackColourErase) {
  caps = xterm256Erasing();
  caps.backColourErase = false;
  put(5, 10, std::string(71, 'x'));
  render();
  settle();
  put(5, 10, std::string(71, ' '));
  EXPECT_EQ(printable(render()), printable("\x1b[5;10H" + std::string(71, ' ')))
      << "the erase could show the terminal's default background";
}

TEST_F(RendererTest, CursorGoesBackByBackspaces) {
  caps = xterm256Erasing();
  screen.cursor = CursorState{5, 18, true, 6, 7};
  settle();
  put(5, 20, "1");
  // Rewriting the blanks at 18 and 19 and backing up with three backspaces costs 5 bytes after the
  // "1", and returns to the cursor at column 18.
  EXPECT_EQ(printable(render()), printable("  1\b\b\b")) << "two blanks rewritten, three back";
}

TEST_F(RendererTest, CursorMovesByLineFeeds) {
  const struct {
    const char* name;
    int row1, column1, row2, column2;
    std::string between;
  } cases[] = {
      {"one row down, same column: a line feed", 5, 20, 6, 21, "\n"},
      {"two rows down to column 1: return and line feeds", 5, 20, 7, 1, "\r\n\n"},
      {"a row down elsewhere: line feed and column address", 5, 20, 6, 40, "\n\x1b[40G"},
      {"far down: cursor address", 5, 20, 20, 21, "\x1b[20;21H"},
  };
  // A line feed keeps the column, so after 1 the cursor at column 21 lands on (6, 21); fifteen
  // line feeds would cost more than the 8-byte cursor address.
  caps = xterm256Erasing();
  view = TerminalView{};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    settle();
    const Cell first = screen.at(c.row1, c.column1);
    const Cell second = screen.at(c.row2, c.column2);
    screen.at(c.row1, c.column1).code = '1';
    screen.at(c.row2, c.column2).code = '2';
    const std::string firstMove =
        "\x1b[" + std::to_string(c.row1) + ";" + std::to_string(c.column1) + "H";
    EXPECT_EQ(printable(render()), printable(firstMove + "1" + c.between + "2"));
    screen.at(c.row1, c.column1) = first;
    screen.at(c.row2, c.column2) = second;
    render();
  }
}

TEST_F(RendererTest, ACharacterTypedOrDeletedMidLineShiftsTheRestOnTheTerminal) {
  const std::string text = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN";  // columns 10-49
  const struct {
    const char* name;
    std::string after;  // the text once edited
    std::string expected;
  } cases[] = {
      {"typed: one inserted, the border mended", "abXcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN",
       "\x1b[5;12H\x1b[1@X\x1b[60G| "},
      {"deleted: one deleted, the border and the last cell mended",
       "abdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN ", "\x1b[5;12H\x1b[P\x1b[59G |\x1b[80G "},
      {"a change near the end: written", "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKXLM",
       "\x1b[5;47HXLM"},
  };
  // Text fills columns 10-49 with a border at 60. An insert at 12 pushes the border to 61, so it
  // is rewritten at 60 with a blank after it. A delete pulls it to 59 and brings a new cell in at
  // 80, and both are mended.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    caps = xterm256Erasing();
    view = TerminalView{};
    put(5, 1, std::string(80, ' '));
    put(5, 10, text);
    put(5, 60, "|");
    settle();
    put(5, 10, c.after);
    EXPECT_EQ(printable(render()), printable(c.expected));
    EXPECT_EQ(render(), "") << "the view follows the shift";
  }
}

TEST_F(RendererTest, RowsAreNotShiftedWithoutTheCapabilities) {
  caps = xterm256Erasing();
  caps.insertCharacters.clear();
  view = TerminalView{};
  put(5, 10, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
  settle();
  put(5, 10, "abXcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN");
  // With insertCharacters cleared, everything from column 12 to the end of the text is written
  // again.
  EXPECT_EQ(printable(render()), printable("\x1b[5;12HXcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMN"));
}

}  // namespace
}  // namespace korvelin

namespace korvelin {
namespace {

TEST_F(RendererTest, WithoutColoursCellsOnAColouredBackgroundShowReversed) {
  caps = testing::vt220();
  glyphs = asciiGlyphs(testing::kVt220Acsc);
  view = TerminalView{};
  settle();
  put(4, 20, "Jane  ", 15, 12);  // an input bar: white on red (bold is on already)
  // Without colours, the red bar's cells are shown in reverse video.
  EXPECT_EQ(printable(render()), printable("\x1b[4;20H\x1b[7mJane  "));
  put(4, 26, "x");  // light green on black: reverse off needs a reset
  // The reset also drops bold, so it is set again after the charset.
  EXPECT_EQ(printable(render()), printable("\x1b[m\x1b(B\x1b[1mx"));
  put(6, 1, "NO", 26, 0);  // blinking light green: bold and blink, not reversed
  // From (4, 27), a carriage return and two line feeds reach (6, 1).
  EXPECT_EQ(printable(render()), printable("\r\n\n\x1b[5mNO"));
  put(8, 1, "  ", 10, 4);  // a blank bar still shows
  // A blank run on a coloured background still goes out reversed, so it shows.
  EXPECT_EQ(printable(render()), printable("\r\n\n\x1b[m\x1b(B\x1b[7m  "));
}

TEST_F(RendererTest, ColourTerminalsNeverUseReverseVideo) {
  caps = testing::xterm8();
  view = TerminalView{};
  settle();
  put(4, 20, "Jane", 15, 12);
  EXPECT_EQ(render().find("\x1b[7m"), std::string::npos);
}

TEST_F(RendererTest, TwentyFourRowWindowNeverSendsRow25) {
  caps.shownRows = 24;
  put(24, 1, "last text row");
  put(25, 1, "row 25");
  const std::string frame = render();
  EXPECT_NE(frame.find("last text row"), std::string::npos);
  EXPECT_EQ(frame.find("row 25"), std::string::npos);
  // Row 25 is not shown in a 24-row window, so neither its text nor any address on it is sent.
  EXPECT_EQ(frame.find("\x1b[25;"), std::string::npos) << printable(frame);
  put(25, 1, "again");
  EXPECT_EQ(render(), "");
}

TEST_F(RendererTest, CursorOnRow25IsHiddenInATwentyFourRowWindow) {
  caps.shownRows = 24;
  settle();
  screen.cursor = CursorState{25, 10, true, 6, 7};
  // The cursor on row 25 would be hidden, and it is hidden already, so nothing is sent.
  EXPECT_EQ(printable(render()), printable("")) << "hidden, and hidden already";
  screen.cursor.row = 24;
  EXPECT_EQ(printable(render()), printable("\x1b[24;10H\x1b[?12l\x1b[?25h\x1b[4 q"));
  screen.cursor.row = 25;
  EXPECT_EQ(printable(render()), printable("\x1b[?25l"));
  // In a window of 25 rows it shows there (with row 25, never sent before).
  caps.shownRows = 25;
  // Row 25 was never sent, so once shown it goes out in full before the cursor is placed there.
  EXPECT_EQ(printable(render()), printable("\x1b[25;1H" + std::string(80, ' ') +
                                           "\x1b[25;10H\x1b[?12l\x1b[?25h\x1b[4 q"));
}

TEST_F(RendererTest, BottomRightCellOfATwentyFourRowWindowIsLeftAloneWhereItWouldScroll) {
  caps.shownRows = 24;
  caps.lastCellScrolls = true;
  settle();
  put(24, 79, "ab");
  // Settle's mark on row 25 was never sent, so the light green foreground still has to be set.
  EXPECT_EQ(printable(render()), printable("\x1b[79G\x1b[92ma")) << "the cursor was on row 24";
}

TEST_F(RendererTest, HiddenCursorShownAsABlockOnScreen) {
  // screen's cvvis only emphasises the cursor; cnorm shows it.
  caps = testing::screen256();
  view = TerminalView{};
  settle();
  screen.cursor = CursorState{2, 2, true, 1, 7};
  // The block shape goes out as screen's emphasis bytes around the bytes that show the cursor.
  EXPECT_EQ(printable(render()), printable("\x1b[2;2H\x1b[34h\x1b[?25h\x1b[34l"));
}

}  // namespace
}  // namespace korvelin
