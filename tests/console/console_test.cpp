/*
 * Tests Console driven by a ScriptedBackend whose keys, clock, tones and bells the tests script
 * and then read back. Console keeps its own 25-row, 80-column screen model and presents it to the
 * backend only when it waits or sounds: console.screen() is the model, and backend.shown() is what
 * was last presented. Keys given with Arrival::Already are waiting before a call, while those with
 * Arrival::DuringWait arrive while the console waits.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::Arrival;
using testing::ScriptedBackend;

struct ConsoleTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};

  // fill uses write, not writeLine, so the cursor is left past the right edge of that row.
  void fill(int row, char c) {
    console.moveCursor(row, 1);
    console.write(std::string(80, c));
  }
};

// Writing exactly 80 cells leaves the cursor past the edge, and the line end then moves down only
// one row, not two.
TEST_F(ConsoleTest, EightyCharactersThenLineEndLeaveNoEmptyRow) {
  console.moveCursor(3, 1);
  console.writeLine(std::string(80, 'x'));
  EXPECT_EQ(console.cursorRow(), 4);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(console.screen().cursor.row, 4);
  EXPECT_EQ(console.screen().cursor.column, 1);
}

// After a character in column 80, the cursor column is kPastRightEdge, and cursorRow reports the
// row where the next character will go. On row 24 that row is still 24.
TEST_F(ConsoleTest, PastTheRightEdgeReportsTheNextRowAndWrapsOnTheNextCharacter) {
  struct Case {
    int row;
    int expectedRow;
  };
  for (const Case c : {Case{5, 6}, Case{24, 24}}) {
    SCOPED_TRACE("row " + std::to_string(c.row));
    console.moveCursor(c.row, 80);
    console.write("a");
    EXPECT_EQ(console.screen().cursor.column, kPastRightEdge);
    EXPECT_EQ(console.cursorRow(), c.expectedRow);
    EXPECT_EQ(console.cursorColumn(), 1);
    console.write("b");
    EXPECT_EQ(console.screen().at(c.expectedRow, 1).code, 'b');
    EXPECT_EQ(console.screen().cursor.row, c.expectedRow);
    EXPECT_EQ(console.screen().cursor.column, 2);
  }
}

// The fit rule: a text that starts after column 1 and would run past column 80 starts on the next
// row instead. At column 70, 11 characters end exactly at 80 and stay, 20 move to row 9, and a
// text from column 1 never moves but wraps.
TEST_F(ConsoleTest, FitRuleMovesATextThatDoesNotFitToTheNextRow) {
  struct Case {
    std::string name;
    int column;
    int length;
    int startRow;
    int startColumn;
  };
  const Case cases[] = {
      {"20 characters at column 70 start on the next row", 70, 20, 9, 1},
      {"10 characters at column 70 fill 70-79", 70, 10, 8, 70},
      {"11 characters at column 70 fill 70-80", 70, 11, 8, 70},
      {"a text from column 1 never moves", 1, 100, 8, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.clearScreen();
    console.moveCursor(8, c.column);
    console.write(std::string(static_cast<std::size_t>(c.length), 'z'));
    EXPECT_EQ(console.screen().at(c.startRow, c.startColumn).code, 'z');
    // A text that stayed leaves the cell before it blank, and a text that moved leaves its
    // starting row all blank.
    if (c.startColumn > 1) {
      EXPECT_EQ(console.screen().at(c.startRow, c.startColumn - 1).code, ' ');
    } else if (c.startRow > 8) {
      EXPECT_EQ(console.screen().text(8), std::string(80, ' '));
    }
  }
}

// Row 25 is outside the scrolling area. A line end on row 24 moves rows 2 to 24 up one, blanks row
// 24 in the current colours (background 1 here), and leaves row 25 as it was.
TEST_F(ConsoleTest, LineEndOnRow24ScrollsRows1To24AndLeavesRow25) {
  console.setColor(10, 0);
  for (int row = 1; row <= 24; ++row) {
    console.moveCursor(row, 1);
    console.write(std::string(1, static_cast<char>('A' + row - 1)));
  }
  console.moveCursor(25, 1);
  console.write("!");  // outside the text area; the program itself never does this
  console.moveCursor(24, 5);
  console.setColor(14, 1);
  console.writeLine("");
  const Screen& screen = console.screen();
  EXPECT_EQ(screen.at(1, 1).code, 'B');
  EXPECT_EQ(screen.at(23, 1).code, 'X');
  EXPECT_EQ(screen.text(24), std::string(80, ' '));
  EXPECT_EQ(screen.at(24, 1).background, 1) << "the new row is blank in the current colours";
  EXPECT_EQ(screen.at(25, 1).code, '!');
  EXPECT_EQ(screen.cursor.row, 24);
  EXPECT_EQ(screen.cursor.column, 1);
}

// After fill(24) the cursor is past the right edge, and writeLine scrolls only once: the a's move
// from row 23 to 22 and the b's from row 24 to 23.
TEST_F(ConsoleTest, LineEndPastTheRightEdgeOfRow24ScrollsOnce) {
  fill(23, 'a');
  fill(24, 'b');
  console.writeLine("");
  EXPECT_EQ(console.screen().text(22), std::string(80, 'a'));
  EXPECT_EQ(console.screen().text(23), std::string(80, 'b'));
  EXPECT_EQ(console.screen().text(24), std::string(80, ' '));
}

// An int16 is written with a leading space in place of a minus sign when it is not negative, plus
// one trailing space: 5 takes three cells and -10 four. The check also covers the next cell, which
// must stay blank.
TEST_F(ConsoleTest, IntegersTakeTheirTextForm) {
  struct Case {
    std::int16_t value;
    std::string shown;
  };
  for (const Case& c : {Case{5, " 5 "}, Case{0, " 0 "}, Case{-10, "-10 "}, Case{32767, " 32767 "},
                        Case{-32768, "-32768 "}}) {
    SCOPED_TRACE(c.shown);
    console.clearScreen();
    console.write(c.value);
    EXPECT_EQ(console.screen().text(1, 1, static_cast<int>(c.shown.size()) + 1), c.shown + " ");
    EXPECT_EQ(console.cursorColumn(), static_cast<int>(c.shown.size()) + 1);
  }
}

// The fit rule counts the whole text: " 5 " at column 78 fits in 78 to 80, while at column 79 it
// moves to row 7.
TEST_F(ConsoleTest, IntegerFormCountsForTheFitRule) {
  console.moveCursor(4, 78);
  console.writeLine(std::int16_t{5});  // three cells fit exactly in columns 78-80
  EXPECT_EQ(console.screen().text(4, 78, 3), " 5 ");
  console.moveCursor(6, 79);
  console.write(std::int16_t{5});
  EXPECT_EQ(console.screen().text(7, 1, 3), " 5 ");
}

TEST_F(ConsoleTest, ControlCodesMoveTheCursorAndPrintableCodesShowGlyphs) {
  struct Case {
    std::string name;
    int row, column;
    std::string text;
    int expectedRow, expectedColumn;
  };
  // Code 28 moves right, 29 left, 30 up and 31 down, stopping at the screen edges; only 29 from
  // column 1 and 28 from column 80 cross to another row. Code 11 homes the cursor. A tab goes to
  // the next column of the form 8n+1. Code 8 is a glyph, not a backspace, and 10 and 13 both end
  // the line.
  const Case cases[] = {
      {"29 from column 1 goes to column 80 of the row above", 5, 1, "\x1d", 4, 80},
      {"29 on row 1 column 1 stays", 1, 1, "\x1d", 1, 1},
      {"28 from column 80 goes to the next row", 5, 80, "\x1c", 6, 1},
      {"28 on row 24 column 80 stays", 24, 80, "\x1c", 24, 80},
      {"30 on row 1 stays", 1, 7, "\x1e", 1, 7},
      {"31 on row 24 stays", 24, 7, "\x1f", 24, 7},
      {"31 moves down", 3, 7, "\x1f", 4, 7},
      {"11 homes", 9, 9, "\x0b", 1, 1},
      {"tab from 41 to 49", 3, 41, "\t", 3, 49},
      {"tab from 48 to 49", 3, 48, "\t", 3, 49},
      {"tab from 49 to 57", 3, 49, "\t", 3, 57},
      {"code 8 shows its glyph and moves right", 3, 10, "\x08", 3, 11},
      {"10 ends the line", 3, 10, "\n", 4, 1},
      {"13 ends the line", 3, 10, "\r", 4, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    console.moveCursor(c.row, c.column);
    console.write(c.text);
    EXPECT_EQ(console.screen().cursor.row, c.expectedRow);
    EXPECT_EQ(console.cursorColumn(), c.expectedColumn);
  }
}

TEST_F(ConsoleTest, Code29PastTheRightEdgeGoesBackToColumn80) {
  console.moveCursor(7, 80);
  console.write("x");
  console.write("\x1d");  // the fit rule ends the line first, then 29 goes back up
  EXPECT_EQ(console.screen().cursor.row, 7);
  EXPECT_EQ(console.screen().cursor.column, 80);
}

// Codes 0, 8 and 255 each fill a cell. Code 7 rings the bell without moving the cursor, and 12
// clears the screen and homes the cursor.
TEST_F(ConsoleTest, CodeEightAndZeroAreCellsWhileSevenBeepsAndTwelveClears) {
  console.moveCursor(2, 1);
  console.write(std::string("\x08\x00\xff", 3));
  EXPECT_EQ(console.screen().at(2, 1).code, 8);
  EXPECT_EQ(console.screen().at(2, 2).code, 0);
  EXPECT_EQ(console.screen().at(2, 3).code, 255);
  console.write("\x07");
  EXPECT_EQ(backend.bells().size(), 1u);
  EXPECT_EQ(console.cursorColumn(), 4);
  console.write("\x0c");
  EXPECT_EQ(console.screen().text(2), std::string(80, ' '));
  EXPECT_EQ(console.screen().cursor.row, 1);
}

// clearScreen blanks in the colours current at the call (10 on 0), not in those of any earlier
// write, and it does not touch row 25.
TEST_F(ConsoleTest, ClearScreenBlanksRows1To24InTheCurrentColoursAndKeepsRow25) {
  console.setColor(15, 12);
  console.moveCursor(25, 1);
  console.write("x");
  console.setColor(10, 0);
  console.moveCursor(10, 10);
  console.clearScreen();
  const Screen& screen = console.screen();
  for (int row = 1; row <= 24; ++row) {
    EXPECT_EQ(screen.at(row, 80), (Cell{' ', 10, 0})) << "row " << row;
  }
  EXPECT_EQ(screen.at(25, 1), (Cell{'x', 15, 12}));
  EXPECT_EQ(screen.cursor.row, 1);
  EXPECT_EQ(screen.cursor.column, 1);
}

// Foreground codes 16 to 31 are the blinking forms of 0 to 15, so 26 shows as 10 blinking.
// Backgrounds 8 to 15 show as 0 to 7, so 12 shows as 4.
TEST_F(ConsoleTest, ColoursShowAsThePcTextModeDoes) {
  console.setColor(15, 12);
  console.write("a");
  console.setColor(26, 0);
  console.write("b");
  const Cell red = console.screen().at(1, 1);
  EXPECT_EQ(shownForeground(red), 15);
  EXPECT_EQ(shownBackground(red), 4) << "a light background shows as its dark twin";
  EXPECT_FALSE(blinks(red));
  const Cell blinking = console.screen().at(1, 2);
  EXPECT_EQ(shownForeground(blinking), 10);
  EXPECT_TRUE(blinks(blinking));
}

// Row 0 or past 25, column past 80, foreground past 31 or background past 15 each throw
// std::out_of_range, and an empty key text throws invalid_argument.
TEST_F(ConsoleTest, RequestsOffTheScreenAreProgramErrors) {
  EXPECT_THROW(console.moveCursor(0, 1), std::out_of_range);
  EXPECT_THROW(console.moveCursor(26, 1), std::out_of_range);
  EXPECT_THROW(console.moveCursor(1, 81), std::out_of_range);
  EXPECT_THROW(console.setColor(32, 0), std::out_of_range);
  EXPECT_THROW(console.setColor(0, 16), std::out_of_range);
  EXPECT_THROW(keyCodeOf(""), std::invalid_argument);
}

// A one-byte key gives its unsigned byte value, so 0xff is 255. Extended keys give large codes,
// and some, like F12 here, come out negative because the number is read as a signed 16-bit value.
TEST(KeyCodeOf, ReadsTheKeyTextAsASigned16BitNumber) {
  EXPECT_EQ(keyCodeOf("A"), 65);
  EXPECT_EQ(keyCodeOf(extendedKey(scan::Up)), 18432);
  EXPECT_EQ(keyCodeOf(extendedKey(scan::F12)), -31232);
  EXPECT_EQ(keyCodeOf(std::string(1, '\xff')), 255);
  EXPECT_EQ(keyCodeOf("y"), 121);
}

// Once F2 is seen, quitRequested stays true and every later poll, wait or pause throws
// QuitRequested. F2 itself is never returned as a key.
TEST_F(ConsoleTest, F2IsNeverDeliveredAndEndsAnyWait) {
  backend.press(extendedKey(scan::F2), Arrival::Already);
  EXPECT_THROW(console.pollKey(), QuitRequested);
  EXPECT_TRUE(console.quitRequested());
  EXPECT_THROW(console.waitKey(), QuitRequested);
  EXPECT_THROW(console.pauseSeconds(1), QuitRequested);
}

TEST_F(ConsoleTest, F2DuringAPauseEndsItAtOnce) {
  backend.press(extendedKey(scan::F2), Arrival::DuringWait);
  const Millis before = backend.now();
  EXPECT_THROW(console.pauseSeconds(2), QuitRequested);
  // The clock has not moved, so the pause ended the moment F2 arrived.
  EXPECT_EQ(backend.now(), before);
}

// Keys come back one per call in arrival order, an extended key as its whole key text, and an
// empty string means no key is waiting.
TEST_F(ConsoleTest, PollKeyNeverWaitsAndKeepsKeysInOrder) {
  EXPECT_EQ(console.pollKey(), "");
  backend.type("ab", Arrival::Already);
  backend.press(extendedKey(scan::Left), Arrival::Already);
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.pollKey(), "b");
  EXPECT_EQ(console.pollKey(), extendedKey(scan::Left));
  EXPECT_EQ(console.pollKey(), "");
}

// checkForKeys moves keys from the backend into the console's own queue without returning them, so
// the pollKey calls after it read them from that queue.
TEST_F(ConsoleTest, CheckForKeysKeepsKeysForLaterAndActsOnF2) {
  backend.type("ab", Arrival::Already);
  console.checkForKeys();
  console.checkForKeys();
  EXPECT_TRUE(backend.scriptDone()) << "both keys were taken from the device";
  EXPECT_EQ(console.pollKey(), "a");
  EXPECT_EQ(console.pollKey(), "b");
  backend.press(extendedKey(scan::F2), Arrival::Already);
  EXPECT_THROW(console.checkForKeys(), QuitRequested);
  EXPECT_TRUE(console.quitRequested());
}

TEST_F(ConsoleTest, WaitKeyUntilGivesAKeyOrNothingAtTheDeadline) {
  // No key: the wait lasts exactly to the deadline and gives nothing.
  const Millis start = backend.now();
  EXPECT_EQ(console.waitKeyUntil(start + 2000), "");
  EXPECT_EQ(backend.now(), start + 2000);
  // A key during the wait ends it at once and is taken.
  backend.type("a", Arrival::DuringWait);
  EXPECT_EQ(console.waitKeyUntil(backend.now() + 2000), "a");
  EXPECT_EQ(backend.now(), start + 2000);
  // A deadline already past takes only what is waiting.
  backend.type("b", Arrival::Already);
  EXPECT_EQ(console.waitKeyUntil(start), "b");
  backend.press(extendedKey(scan::F2), Arrival::DuringWait);
  // F2 arriving during a deadline wait throws instead of giving a key or waiting out the time.
  EXPECT_THROW(console.waitKeyUntil(backend.now() + 2000), QuitRequested);
}

TEST_F(ConsoleTest, PausesLastWholeTicks) {
  struct Case {
    int seconds;
    Millis expected;
  };
  // 18 ticks for 1 second, 36 for 2, 55 for 3 (18.2 ticks a second).
  for (const Case c : {Case{1, 989}, Case{2, 1978}, Case{3, 3022}}) {
    SCOPED_TRACE(c.seconds);
    const Millis before = backend.now();
    console.pauseSeconds(c.seconds);
    EXPECT_EQ(backend.now() - before, c.expected);
  }
}

// The key that ends a pause stays queued for the next read.
TEST_F(ConsoleTest, AKeyEndsAPauseAtOnceAndIsNotConsumed) {
  backend.type("k", Arrival::DuringWait);
  const Millis before = backend.now();
  console.pauseSeconds(2);
  EXPECT_EQ(backend.now(), before);
  EXPECT_EQ(console.pollKey(), "k");
}

// Here x is already in the console's queue rather than the backend's, and it still ends the pause
// before any time passes.
TEST_F(ConsoleTest, AKeyAlreadyWaitingEndsThePauseBeforeItBegins) {
  backend.type("k", Arrival::Already);
  EXPECT_EQ(console.pollKey(), "k");
  backend.type("j", Arrival::Already);
  backend.type("x", Arrival::Already);
  EXPECT_EQ(console.pollKey(), "j");  // x now waits in the console's queue
  const Millis before = backend.now();
  console.pauseSeconds(1);
  EXPECT_EQ(backend.now(), before);
  EXPECT_EQ(console.waitKey(), "x");
}

// Tone lengths are in ticks: 4 ticks are 220 ms and 3 are 165 ms. The second tone starts when the
// first ends, and the bell waits for both.
TEST_F(ConsoleTest, ATonePlaysWhileTheProgramGoesOnAndTheNextWaitsForIt) {
  const Millis start = backend.now();
  console.playTone(999, 4);
  EXPECT_EQ(backend.now(), start) << "playTone returns at once";
  console.playTone(555, 3);
  console.beep();
  ASSERT_EQ(backend.tones().size(), 2u);
  EXPECT_EQ(backend.tones()[0].frequency, 999);
  EXPECT_EQ(backend.tones()[0].duration, 220);
  EXPECT_EQ(backend.tones()[1].startedAt, start + 220);
  ASSERT_EQ(backend.bells().size(), 1u);
  EXPECT_EQ(backend.bells()[0], start + 220 + 165);
}

// A key typed while the console waits for the first tone to finish is queued, not lost.
TEST_F(ConsoleTest, KeysPressedWhileATonePlaysAreKept) {
  console.playTone(999, 4);
  backend.type("q", Arrival::DuringWait);
  console.playTone(999, 1);
  EXPECT_EQ(console.pollKey(), "q");
}

// The screen is presented to the backend before each tone or bell, so a message is visible while
// it sounds.
TEST_F(ConsoleTest, WhatWasDrawnIsShownBeforeAToneOrBellSounds) {
  console.write("message");
  console.playTone(999, 4);
  EXPECT_EQ(backend.shown().text(1, 1, 7), "message");
  console.write(" two");
  console.beep();
  EXPECT_EQ(backend.shown().text(1, 1, 11), "message two");
}

// Month and day are zero-padded to two digits, followed by the four-digit year.
TEST_F(ConsoleTest, TodayDateIsMonthDayYear) {
  backend.setToday({2024, 3, 5});
  EXPECT_EQ(console.todayDate(), "03-05-2024");
  backend.setToday({1999, 12, 31});
  EXPECT_EQ(console.todayDate(), "12-31-1999");
}

// Writes change only the console's model. The backend is presented to once, when waitKey starts
// waiting.
TEST_F(ConsoleTest, TheDeviceIsUpdatedWhenTheProgramWaitsNotPerCharacter) {
  const int before = backend.presentCount();
  console.write("hello");
  console.write("world");
  EXPECT_EQ(backend.presentCount(), before);
  backend.type("x");
  console.waitKey();
  EXPECT_EQ(backend.presentCount(), before + 1);
  EXPECT_EQ(backend.shown().text(1, 1, 10), "helloworld");
}

}  // namespace
}  // namespace korvelin
