// Typing a comment that runs past one line in the comment editor, then both
// sections ended with Esc and the listing.

#include "e2e/appraisal_steps.h"
#include "e2e/e2e_fixture.h"

namespace korvelin::e2e {
namespace {

using CommentEditorTest = ProgramInTerminal;

// 103 characters. "written" would end in column 75: it moves whole to the
// second line, after "keep a" (column 67).
constexpr std::string_view kParagraph =
    "Should reply to customer letters within two working days and keep a written record of each "
    "promise made.";
// `kFirstLine` and `kSecondLine` are `kParagraph` split at the space before "written"; that space
// appears on neither line.
constexpr std::string_view kFirstLine =
    "Should reply to customer letters within two working days and keep a";
constexpr std::string_view kSecondLine = "written record of each promise made.";

// The frame's inside, rows 5-19, columns 6-76: margin, 69 text columns,
// margin.
std::string frameRow(std::string_view text) { return "║ " + padded(text, 69) + " ║"; }

// `glyph` is a multi-byte UTF-8 box character, so it is appended `times` times rather than built
// with `std::string(n, ch)`.
std::string repeated(std::string_view glyph, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += glyph;
  return out;
}

// Fills in everything up to the comment editor, then types the paragraph so it wraps. It tests the
// movement keys, ends both sections with Esc and reads the one-second listing before leaving with
// F2.
TEST_F(CommentEditorTest, WrapsAParagraphInsideTheYellowFrameAndListsBothSections) {
  prepareReadyDirectory();
  start();
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(
      *terminal,
      {"Jane Doe", "Clerk", "2019", "123-45-6789", "Finance", "Paul", "Mary", "Controller"}));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, true));
  ASSERT_NO_FATAL_FAILURE(rateAreas(*terminal, AreaAnswers{"GGGGGGGGGGGGGGGG"}, 1, 16, false));
  ASSERT_NO_FATAL_FAILURE(leaveSummary(*terminal));

  std::optional<ShownScreen> screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 1, 5, "AREAS NEEDING IMPROVEMENT:") && cursorAt(s, 5, 7) && s.cursorVisible;
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->at(1, 5).foreground, 10);
  EXPECT_TRUE(showsAt(*screen, 3, 5,
                      "Enter comments. Be very specific, and where indicated, set objectives."));
  EXPECT_EQ(screen->at(3, 5).foreground, 6) << "brown instruction";
  // Row 4 has the corner at column 5, 71 edge glyphs and the corner at column 77: 73 columns in
  // all.
  EXPECT_EQ(screen->text(4, 5, 73), "╔" + repeated("═", 71) + "╗");
  EXPECT_EQ(screen->text(20, 5, 1), "╚");
  EXPECT_EQ(screen->text(20, 77, 1), "╝");
  EXPECT_EQ(screen->at(4, 5).foreground, 14);
  EXPECT_EQ(screen->at(20, 77).foreground, 14);
  EXPECT_TRUE(showsAt(*screen, 22, 5,
                      "Esc to end. Ctrl-Y to delete a line. Ctrl-QY to delete to end of line."));
  EXPECT_TRUE(
      showsAt(*screen, 23, 5, "To reformat, move cursor to top left corner and press backspace."));
  EXPECT_EQ(screen->at(22, 5).foreground, 9);
  EXPECT_EQ(screen->at(23, 5).foreground, 9);

  terminal->type(std::string(kParagraph));
  // Line 2, just past "made." (column 37), is screen column 43.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) { return cursorAt(s, 6, 43); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(5, 5, 73), frameRow(kFirstLine)) << screen->dump();
  EXPECT_EQ(screen->text(6, 5, 73), frameRow(kSecondLine)) << screen->dump();
  for (int row = 7; row <= 19; ++row)
    EXPECT_EQ(screen->text(row, 5, 73), frameRow("")) << "row " << row;
  // Column 73 is the final "a" of the first line (67 characters starting at column 7), so the
  // check covers the text from start to end.
  for (int column : {7, 42, 73}) {
    EXPECT_EQ(screen->at(5, column).foreground, 14) << "yellow text, column " << column;
    EXPECT_EQ(screen->at(5, column).background, 0);
  }
  EXPECT_EQ(screen->at(6, 7).foreground, 14);
  EXPECT_EQ(screen->at(6, 5).foreground, 14) << "the frame stays yellow";
  EXPECT_EQ(screen->at(22, 5).foreground, 9) << "help lines stay light blue";
  EXPECT_TRUE(screen->cursorVisible);

  // The terminal's own sequences for the movement keys reach the editor as
  // those keys: each press lands the cursor where that key puts it.
  const struct {
    const char* key;
    int row;
    int column;
  } kMoves[] = {
      {"Up", 5, 43},       // same column on line 1
      {"Home", 5, 7},      // column 1
      {"C-Right", 5, 14},  // "reply"
      {"End", 5, 74},      // just past "keep a" (column 68)
      {"Down", 6, 74},     // same column on line 2
      {"C-Left", 6, 38},   // "made."
  };
  // Each key's landing place is awaited before the next key is pressed, so a slow redraw cannot
  // merge two moves.
  for (const auto& move : kMoves) {
    terminal->press(move.key);
    EXPECT_TRUE(terminal->waitFor([&](const ShownScreen& s) {
      return cursorAt(s, move.row, move.column);
    })) << move.key
        << "\n"
        << terminal->capture().dump();
  }

  // Esc moves to the strengths section; its frame starts empty with the cursor back at row 5,
  // column 7.
  terminal->press("Escape");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 1, 5, "COMMENTS REGARDING STRENGTHS") && cursorAt(s, 5, 7);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 3, 5,
                      "Enter comments.  Elaborate on all favorable areas - try to be specific."));
  EXPECT_EQ(screen->at(3, 5).foreground, 10)
      << "the strengths instruction keeps the heading's colour";
  for (int row = 5; row <= 19; ++row) {
    EXPECT_EQ(screen->text(row, 5, 73), frameRow("")) << "starts empty, row " << row;
  }
  // "Helps new staff." is 16 characters, so the cursor ends at column 7 + 16 = 23.
  terminal->type("Helps new staff.");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 5, 23); }))
      << terminal->capture().dump();
  terminal->press("Escape");

  // The listing, for a second: each section's lines up to its count.
  screen = waitForScreen(
      *terminal, [](const ShownScreen& s) { return showsAt(s, 1, 1, "Needs Improvement"); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  // The listing starts at row 1, column 1, unframed. Each section shows its heading, a blank line,
  // only the lines that were written and a trailing blank line.
  const std::vector<std::string> listing{"Needs Improvement",
                                         "",
                                         std::string(kFirstLine),
                                         std::string(kSecondLine),
                                         "",
                                         "Strengths",
                                         "",
                                         "Helps new staff.",
                                         ""};
  for (std::size_t i = 0; i < listing.size(); ++i) {
    EXPECT_EQ(screen->text(static_cast<int>(i) + 1), padded(listing[i])) << screen->dump();
  }
  EXPECT_EQ(screen->at(3, 1).foreground, 10);

  // After the listing's second the output choice screen comes up. F2 there ends the run with
  // status 0.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 12, 5, "Choice ") && cursorAt(s, 12, 14);
  })) << terminal->capture().dump();
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
}

}  // namespace
}  // namespace korvelin::e2e
