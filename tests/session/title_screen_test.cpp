/*
 * Tests for showTitleScreen, run on a Console over a ScriptedBackend. The fixture starts each test
 * on a cleared screen with colours 10 on 0 and a hidden cursor. Keys are queued before the call.
 * Layout is checked on backend.shown(), the screen the user saw while the program waited. Key
 * handling is checked on the console's state after the call: its colours and the keys still left
 * to read.
 */
#include "session/title_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::rowText;
using testing::ScriptedBackend;

// One expected text run, with row and column numbered as Screen::at and rowText take them (the box
// corner is at 1, 1).
struct Placed {
  int row;
  int column;
  const char* text;
};

// The constructor runs before each test, so the title screen starts from colours 10 on 0 and a
// hidden cursor.
struct TitleScreenTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
  TitleScreenTest() {
    console.clearScreen();
    console.setColor(10, 0);
    console.setCursorVisible(false);
  }
};

TEST_F(TitleScreenTest, TextsColoursAndBoxAtTheirPlaces) {
  // Queued before the call so that the title screen's wait for a key has one to take.
  backend.type("x");
  showTitleScreen(console);
  // What the user saw while the program waited for the key.
  const Screen& shown = backend.shown();

  const Placed lines[] = {
      {3, 23, "The Korvelin"},
      {5, 5, "The Korvelin has been designed to assist managers"},
      {6, 5, "in preparing performance appraisals.  An appraisal consists of several"},
      {7, 5, "sections including:"},
      {9, 5, "     (1) Vital Statistics - Name etc."},
      {11, 5, "     (2) Performance Dimensions - Evaluations of specific areas."},
      {13, 5, "     (3) Comments pertaining to Areas Needing Improvement."},
      {15, 5, "     (4) Comments regarding Strengths."},
      {17, 5, "     (5) The overall appraisal evaluation."},
  };
  // Each text must match exactly, have a blank cell on either side and start in colours 10 on 0.
  // For example, "The Korvelin" at column 23 has length 12, so columns 22 and 35 must be spaces.
  for (const Placed& line : lines) {
    SCOPED_TRACE(line.text);
    const int length = static_cast<int>(std::string(line.text).size());
    EXPECT_EQ(rowText(shown, line.row, line.column, length), line.text);
    EXPECT_EQ(shown.at(line.row, line.column - 1).code, ' ');
    EXPECT_EQ(shown.at(line.row, line.column + length).code, ' ');
    EXPECT_EQ(shown.at(line.row, line.column).foreground, 10);
    EXPECT_EQ(shown.at(line.row, line.column).background, 0);
  }

  // The credits line: plain text at column 5, inside the box.
  const std::string credits = rowText(shown, 19, 5, 74);
  // Only checks that the word appears somewhere in the 74 columns read from column 5; the rest of
  // the credits text is not pinned.
  EXPECT_NE(credits.find("Korvelin"), std::string::npos) << credits;
  EXPECT_EQ(shown.at(19, 4).code, ' ');
  EXPECT_EQ(shown.at(19, 5).foreground, 10);

  const std::string prompt = " Please press any key to continue.";
  EXPECT_EQ(rowText(shown, 21, 40, static_cast<int>(prompt.size())), prompt);
  // Every cell of the prompt, from column 40, must carry foreground 25 on background 0.
  for (int column = 40; column < 40 + static_cast<int>(prompt.size()); ++column) {
    SCOPED_TRACE(column);
    EXPECT_EQ(shown.at(21, column).foreground, 25);
    EXPECT_EQ(shown.at(21, column).background, 0);
  }
  // The stored colour 25 must come out as a blinking cell whose shown foreground is 9.
  EXPECT_TRUE(blinks(shown.at(21, 41)));
  EXPECT_EQ(shownForeground(shown.at(21, 41)), 9);

  // The double-line box of rows 1 to 23.
  EXPECT_EQ(shown.at(1, 1).code, 201);
  // Corners and sides sit in columns 1 and 79. Column 80 and row 24 lie outside the box and must
  // stay blank.
  EXPECT_EQ(shown.at(1, 79).code, 187);
  EXPECT_EQ(shown.at(12, 1).code, 186);
  EXPECT_EQ(shown.at(12, 79).code, 186);
  EXPECT_EQ(shown.at(23, 1).code, 200);
  EXPECT_EQ(shown.at(23, 79).code, 188);
  EXPECT_EQ(shown.at(1, 80).code, ' ');
  EXPECT_EQ(rowText(shown, 24), std::string(80, ' '));
}

// Each key gets its own backend and console, so no queue or colour state carries over between
// keys. The trailing "z" shows whether more than one key was consumed. The colours must end at 10
// on 0 in a console the fixture never set up.
TEST_F(TitleScreenTest, AnyKeyIsConsumedAndTheColoursGoBack) {
  const std::pair<const char*, KeyText> keys[] = {
      {"letter", "x"},
      {"Enter", "\r"},
      {"Esc", "\x1b"},
      {"extended Up", extendedKey(scan::Up)},
  };
  for (const auto& [name, key] : keys) {
    SCOPED_TRACE(name);
    ScriptedBackend keyboard;
    Console screen(keyboard);
    keyboard.press(key);
    keyboard.type("z");
    showTitleScreen(screen);
    EXPECT_EQ(screen.foreground(), 10);
    EXPECT_EQ(screen.background(), 0);
    // Exactly one key was taken: the next one is still there to read.
    EXPECT_EQ(screen.waitKey(), "z");
  }
}

// F2 during the title's wait must leave showTitleScreen by throwing QuitRequested rather than by
// returning.
TEST_F(TitleScreenTest, F2WhileTheTitleWaitsQuits) {
  backend.press(extendedKey(scan::F2));
  EXPECT_THROW(showTitleScreen(console), QuitRequested);
}

}  // namespace
}  // namespace korvelin
