#include "console/line_entry.h"

#include <gtest/gtest.h>

#include "console/paste.h"
#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::ScriptedBackend;

struct LineEntryTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
  LineEntry entry;

  void readAt(int row, int column) {
    console.moveCursor(row, column);
    entry.read(console);
  }
};

TEST_F(LineEntryTest, EnterFirstGivesAnEmptyTextAndWritesNothing) {
  entry.row = 99;
  backend.type("\r");
  readAt(15, 55);
  EXPECT_EQ(entry.text, "");
  EXPECT_EQ(entry.key, "\r");
  EXPECT_EQ(entry.row, 99) << "the row is left alone when Enter is the first key";
  EXPECT_EQ(console.screen().cursor.column, 55);
  EXPECT_EQ(console.screen().text(15), std::string(80, ' '));
}

TEST_F(LineEntryTest, BackspaceBlanksTheLastCharacterAndRemovesIt) {
  backend.type("abc\b\r");
  readAt(15, 55);
  EXPECT_EQ(entry.text, "ab");
  EXPECT_EQ(console.screen().text(15, 55, 3), "ab ");
  EXPECT_EQ(console.screen().cursor.column, 57);
  EXPECT_EQ(entry.row, 15);
}

TEST_F(LineEntryTest, BackspaceOnAnEmptyTextGoesToColumnOneOfTheRecordedRow) {
  console.moveCursor(15, 54);
  console.write("#");
  console.moveCursor(14, 80);
  console.write("#");
  backend.type("\b");
  backend.type("\b");
  backend.type("hi\r");
  readAt(15, 55);
  EXPECT_EQ(console.screen().at(15, 54).code, ' ');
  EXPECT_EQ(console.screen().at(14, 80).code, ' ') << "the second Backspace blanks column 80 above";
  EXPECT_EQ(entry.text, "hi");
  EXPECT_EQ(console.screen().text(15, 1, 3), "hi ");
}

TEST_F(LineEntryTest, TheKeyAfterSeventyCharactersEndsTheEntryUnshown) {
  backend.type(std::string(70, 'a') + "x");
  readAt(3, 1);
  EXPECT_EQ(entry.text, std::string(70, 'a') + "x");
  EXPECT_EQ(entry.key, "x");
  EXPECT_EQ(console.screen().at(3, 71).code, ' ');
  EXPECT_TRUE(backend.scriptDone());
}

TEST_F(LineEntryTest, BackspaceAsThe71stKeyGoesOn) {
  backend.type(std::string(70, 'a') + "\b\r");
  readAt(3, 1);
  EXPECT_EQ(entry.text, std::string(69, 'a'));
}

TEST_F(LineEntryTest, AnExtendedKeyAsThe71stKeyEndsWith72Characters) {
  backend.type(std::string(70, 'a'));
  backend.press(extendedKey(scan::Left));
  readAt(3, 1);
  EXPECT_EQ(entry.text.size(), 72u);
}

TEST_F(LineEntryTest, ExtendedKeysAddTwoCharactersAndShowABlankAndTheScanGlyph) {
  backend.press(extendedKey(scan::Left));
  backend.type("\r");
  readAt(5, 10);
  EXPECT_EQ(entry.text, std::string("\0K", 2));
  EXPECT_EQ(console.screen().at(5, 10).code, 0);
  EXPECT_EQ(console.screen().at(5, 11).code, 'K');
}

TEST_F(LineEntryTest, TabWritesSpacesToTheNextTabColumnAndAddsOneCharacter) {
  backend.type("\t\r");
  readAt(15, 41);
  EXPECT_EQ(entry.text, "\t");
  EXPECT_EQ(console.cursorColumn(), 49);
}

TEST_F(LineEntryTest, TheEchoUsesTheCallersColoursAndRunsPastABar) {
  console.setColor(15, 12);
  console.moveCursor(4, 40);
  console.write(std::string(35, ' '));
  backend.type(std::string(42, 'n') + "\r");
  readAt(4, 40);
  EXPECT_EQ(console.screen().at(4, 75), (Cell{'n', 15, 12})) << "the 36th character, outside the bar";
  EXPECT_EQ(console.screen().at(5, 1), (Cell{'n', 15, 12})) << "the 42nd character wraps";
  EXPECT_EQ(entry.text.size(), 42u);
}

TEST_F(LineEntryTest, APasteIsTypedTextUpToItsFirstLineEndWhichIsNotEnter) {
  backend.press(pasteKey("Jane\tDoe\x1b\x0c\x07\rSecond answer\r"));
  backend.type("!\r");
  readAt(15, 10);
  // The Tab became a space; Esc, the form feed (clear screen) and the bell
  // did nothing; the line end did not end the entry, the typed Enter did.
  EXPECT_EQ(entry.text, "Jane Doe!");
  EXPECT_EQ(console.screen().text(15, 10, 10), "Jane Doe! ");
  EXPECT_EQ(entry.key, "\r");
  EXPECT_TRUE(backend.bells().empty());
  EXPECT_TRUE(backend.scriptDone());
}

TEST_F(LineEntryTest, APasteLongerThanTheLimitEndsTheEntryAndTheRestIsDropped) {
  backend.press(pasteKey(std::string(100, 'p') + "\rY\r"));
  backend.type("n\r");
  readAt(15, 1);
  EXPECT_EQ(entry.text, std::string(71, 'p'));
  EXPECT_EQ(entry.key, "p");
  EXPECT_EQ(console.screen().text(15, 1, 71), std::string(70, 'p') + " ");
  // The next question gets the next typed key, nothing of the paste.
  readAt(17, 1);
  EXPECT_EQ(entry.text, "n");
}

}  // namespace
}  // namespace korvelin
