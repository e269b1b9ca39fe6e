/*
 * Tests collectComments, which shows an improvement-comment screen and then a strengths-comment
 * screen, each with a framed editing area, and then lists both sections before returning. Each
 * test scripts keys into a ScriptedBackend; when the script runs out while the stage is still
 * waiting, ScriptExhausted is thrown and the screen is left as it was at that wait. Tests that
 * type Esc on both screens let collectComments return and then check the listing, the stored lines
 * and counts in the Appraisal, and the clock the backend keeps.
 */
#include "session/comment_sections.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::Arrival;
using testing::ScriptedBackend;
using testing::ScriptExhausted;

constexpr std::uint8_t kTopLeft = 0xC9, kTopRight = 0xBB, kBottomLeft = 0xC8, kBottomRight = 0xBC,
                       kHorizontal = 0xCD, kVertical = 0xBA;

// The width of one stored comment line. A section with no typed text still lists one line of this
// many spaces.
std::string blankLine() { return std::string(69, ' '); }

// Pads or truncates to the stored line width, so padded("one") is "one" followed by 66 spaces, the
// form in which lines are kept and listed.
std::string padded(std::string text) {
  text.resize(69, ' ');
  return text;
}

struct CommentSectionsTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
  Appraisal appraisal;

  // Runs the stage until it waits for a key the script does not have, and
  // leaves the screen as it was at that moment.
  void runUntilScriptEnds() { EXPECT_THROW(collectComments(console, appraisal), ScriptExhausted); }

  // Checks the text and every cell it covers: each must have the given foreground and background
  // 0.
  void expectText(int row, int column, const std::string& text, int foreground) {
    SCOPED_TRACE("row " + std::to_string(row) + ": " + text);
    const Screen& screen = console.screen();
    EXPECT_EQ(screen.text(row, column, static_cast<int>(text.size())), text);
    for (int c = column; c < column + static_cast<int>(text.size()); ++c) {
      EXPECT_EQ(screen.at(row, c).foreground, foreground) << "column " << c;
      EXPECT_EQ(screen.at(row, c).background, 0) << "column " << c;
    }
  }

  // Samples the four corners and a few edge cells of the frame spanning rows 4 to 20 and columns 5
  // to 77, rather than every border cell.
  void expectYellowFrame() {
    const Screen& screen = console.screen();
    const std::vector<std::pair<std::pair<int, int>, std::uint8_t>> corners = {
        {{4, 5}, kTopLeft},       {{4, 77}, kTopRight},   {{20, 5}, kBottomLeft},
        {{20, 77}, kBottomRight}, {{4, 40}, kHorizontal}, {{20, 6}, kHorizontal},
        {{5, 5}, kVertical},      {{19, 77}, kVertical}};
    for (const auto& [where, code] : corners) {
      SCOPED_TRACE("frame cell " + std::to_string(where.first) + "," +
                   std::to_string(where.second));
      EXPECT_EQ(screen.at(where.first, where.second).code, code);
      EXPECT_EQ(screen.at(where.first, where.second).foreground, 14);
    }
    // Columns 78 to 80 of row 3 must stay blank beside the frame.
    EXPECT_EQ(screen.text(3, 78, 3), "   ") << "nothing right of the frame";
  }

  void expectHelpLines() {
    expectText(22, 5, "Esc to end. Ctrl-Y to delete a line. Ctrl-QY to delete to end of line.", 9);
    expectText(23, 5, "To reformat, move cursor to top left corner and press backspace.", 9);
  }

  // The inside of the frame is rows 5 to 19 and columns 6 to 76, which is 71 cells per row.
  void expectBlankTextArea() {
    for (int row = 5; row <= 19; ++row) {
      EXPECT_EQ(console.screen().text(row, 6, 71), std::string(71, ' ')) << "row " << row;
    }
  }
};

// No Esc is typed, so the script ends while the first screen is still being edited. Typing starts
// at column 7 and the cursor follows the two letters to column 9.
TEST_F(CommentSectionsTest, ImprovementScreen) {
  backend.type("ab");
  runUntilScriptEnds();
  expectText(1, 5, "AREAS NEEDING IMPROVEMENT:", 10);
  expectText(3, 5, "Enter comments. Be very specific, and where indicated, set objectives.", 6);
  expectYellowFrame();
  expectHelpLines();
  expectText(5, 7, "ab", 14);
  // The editor waits with a thin cursor just after the typed text.
  const CursorState& cursor = backend.shown().cursor;
  EXPECT_EQ(cursor.row, 5);
  EXPECT_EQ(cursor.column, 9);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.shapeStart, 6);
  EXPECT_EQ(cursor.shapeStop, 7);
}

// Esc ends the first screen, and the stage then waits on the second screen with no text. The first
// typed line is read back from index 1.
TEST_F(CommentSectionsTest, StrengthsScreenStartsEmptyAfterAFilledImprovementScreen) {
  backend.type("needs work\x1b");
  runUntilScriptEnds();
  expectText(1, 5, "COMMENTS REGARDING STRENGTHS", 10);
  expectText(3, 5, "Enter comments.  Elaborate on all favorable areas - try to be specific.", 10);
  expectYellowFrame();
  expectHelpLines();
  expectBlankTextArea();
  EXPECT_EQ(backend.shown().cursor.row, 5);
  EXPECT_EQ(backend.shown().cursor.column, 7);
  EXPECT_EQ(appraisal.improvementComments.lines[1], padded("needs work"));
}

// With Esc pressed at once on both screens, nothing is typed, yet each section still counts and
// lists one blank line.
TEST_F(CommentSectionsTest, EscAtOnceOnBothScreensListsOneBlankLineEach) {
  backend.type("\x1b\x1b");
  const Millis start = backend.now();
  collectComments(console, appraisal);

  EXPECT_EQ(appraisal.improvementComments.count, 1);
  EXPECT_EQ(appraisal.strengthComments.count, 1);
  const std::vector<std::string> rows = {"Needs Improvement", "", blankLine(), "",
                                         "Strengths",         "", blankLine()};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    // Each listed row is a 69-wide padded line plus 11 spaces, so it covers all 80 columns from
    // column 1.
    expectText(row, 1, padded(rows[i]) + "           ", 10);
  }
  for (int row = 8; row <= 24; ++row) {
    EXPECT_EQ(console.screen().text(row), std::string(80, ' ')) << "row " << row;
  }
  EXPECT_EQ(console.foreground(), 10);
  // The listing stays for one second: 18 clock ticks.
  EXPECT_EQ(backend.now() - start, ticksToMillis(18));
}

// The count is taken from the lines typed, not from where the cursor was when Esc ended the
// screen.
TEST_F(CommentSectionsTest, ListingShowsTheCountedLinesOfEachSection) {
  // Three lines typed and Esc on line 1: all three still count.
  backend.type("one\rtwo\rthree");
  backend.press({extendedKey(scan::Up), extendedKey(scan::Up)});
  backend.type("\x1bgood\x1b");
  collectComments(console, appraisal);

  EXPECT_EQ(appraisal.improvementComments.count, 3);
  EXPECT_EQ(appraisal.strengthComments.count, 1);
  const std::vector<std::string> rows = {"Needs Improvement", "", padded("one"), padded("two"),
                                         padded("three"),     "", "Strengths",   "",
                                         padded("good")};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(console.screen().text(row), padded(rows[i]) + "           ") << "row " << row;
  }
  // Nine listing rows are used here, so row 10 is the first blank one.
  EXPECT_EQ(console.screen().text(10), std::string(80, ' '));
}

// A key that arrives during the pause ends it without advancing the clock. It is not consumed, so
// the next stage can read it with pollKey.
TEST_F(CommentSectionsTest, AKeyEndsTheListingAtOnceAndIsLeftForTheNextStage) {
  backend.type("\x1b\x1b");
  backend.type("A", Arrival::DuringWait);
  const Millis start = backend.now();
  collectComments(console, appraisal);
  EXPECT_EQ(backend.now(), start);
  EXPECT_EQ(console.screen().text(1, 1, 17), "Needs Improvement");
  EXPECT_EQ(console.pollKey(), "A");
}

}  // namespace
}  // namespace korvelin
