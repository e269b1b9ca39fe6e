/*
 * Checks LineEntry and enterLine, which read keys from a Console into a text and echo them on its
 * screen. Each test queues keys on a ScriptedBackend with type or press, places the cursor, and
 * reads. It then checks the text, the key that ended the entry, screen cells, the cursor and the
 * bells the backend recorded. The rules test runs enterLine once per LineEntryRules variant.
 */
#include "console/line_entry.h"

#include <gtest/gtest.h>

#include "console/paste.h"
#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::ScriptedBackend;

// backend is declared before console, so it is constructed first and console can be built on it.
struct LineEntryTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
  LineEntry entry;

  // The echo starts at the cursor, so the cursor is placed before each read.
  void readAt(int row, int column) {
    console.moveCursor(row, column);
    entry.read(console);
  }
};

TEST_F(LineEntryTest, EnterFirstGivesAnEmptyTextAndWritesNothing) {
  // 99 is preset so that any write to row by the read would show.
  entry.row = 99;
  backend.type("\r");
  readAt(15, 55);
  EXPECT_EQ(entry.text, "");
  EXPECT_EQ(entry.key, "\r");
  EXPECT_EQ(entry.row, 99) << "the row is left alone when Enter is the first key";
  EXPECT_EQ(console.screen().cursor.column, 55);
  EXPECT_EQ(console.screen().text(15), std::string(80, ' '));
}

// From column 55, typing c and then Backspace leaves "ab " on screen with the c blanked and the
// cursor at 57, right after the b.
TEST_F(LineEntryTest, BackspaceBlanksTheLastCharacterAndRemovesIt) {
  backend.type("abc\b\r");
  readAt(15, 55);
  EXPECT_EQ(entry.text, "ab");
  EXPECT_EQ(console.screen().text(15, 55, 3), "ab ");
  EXPECT_EQ(console.screen().cursor.column, 57);
  EXPECT_EQ(entry.row, 15);
}

// The markers show that the first Backspace blanks column 54, left of the start. The second wraps
// to column 80 of row 14. The typed "hi" then appears from column 1 of row 15.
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
  // The 71st key is appended to the text but not echoed, so column 71 stays blank, and the entry
  // ends with no Enter in the script.
  backend.type(std::string(70, 'a') + "x");
  readAt(3, 1);
  EXPECT_EQ(entry.text, std::string(70, 'a') + "x");
  EXPECT_EQ(entry.key, "x");
  EXPECT_EQ(console.screen().at(3, 71).code, ' ');
  EXPECT_TRUE(backend.scriptDone());
}

TEST_F(LineEntryTest, BackspaceAsThe71stKeyGoesOn) {
  // Backspace at the limit still edits, leaving 70 - 1 = 69 characters.
  backend.type(std::string(70, 'a') + "\b\r");
  readAt(3, 1);
  EXPECT_EQ(entry.text, std::string(69, 'a'));
}

TEST_F(LineEntryTest, AnExtendedKeyAsThe71stKeyEndsWith72Characters) {
  // An extended key adds two characters, so as the 71st key it ends the entry with 70 + 2 = 72.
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
  // From column 41, the Tab moves the cursor to 49, yet the text holds one tab character.
  backend.type("\t\r");
  readAt(15, 41);
  EXPECT_EQ(entry.text, "\t");
  EXPECT_EQ(console.cursorColumn(), 49);
}

TEST_F(LineEntryTest, TheEchoUsesTheCallersColoursAndRunsPastABar) {
  console.setColor(15, 12);
  console.moveCursor(4, 40);
  console.write(std::string(35, ' '));
  // The 35 blanks cover columns 40 to 74. Typing 42 characters from column 40 puts the 41st at
  // column 80 and wraps the 42nd to row 5, column 1.
  backend.type(std::string(42, 'n') + "\r");
  readAt(4, 40);
  EXPECT_EQ(console.screen().at(4, 75), (Cell{'n', 15, 12}))
      << "the 36th character, outside the bar";
  EXPECT_EQ(console.screen().at(5, 1), (Cell{'n', 15, 12})) << "the 42nd character wraps";
  EXPECT_EQ(entry.text.size(), 42u);
}

TEST_F(LineEntryTest, APasteIsTypedTextUpToItsFirstLineEndWhichIsNotEnter) {
  // The paste is taken up to its first \r; the rest, "Second answer\r", is discarded. The typed
  // "!" and Enter finish the entry. scriptDone shows that every queued key was read.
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
  // The 71st p ends the entry as a typed 71st key would, unshown. The remaining p's and "\rY\r"
  // never reach the next read.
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

using Keys = std::vector<KeyText>;

// One key a character, and the Left key where `L` stands.
Keys keysOf(std::string_view characters) {
  Keys keys;
  // 'L' stands for the Left key, so a case cannot contain a literal capital L.
  for (char c : characters) keys.push_back(c == 'L' ? extendedKey(scan::Left) : KeyText(1, c));
  return keys;
}

TEST(LineEntryRulesTest, EachRuleChangesOnlyWhatItNames) {
  struct Case {
    const char* name;
    LineEntryRules rules;
    Keys keys;
    std::string text;
    std::size_t bells;
    std::string shown;  // row 15 from column 10
  };
  // With defaults, Ctrl-A and Left are kept in the text and shown. PrintableOnly rings once each
  // for them. With limit 3 and Beeps, d rings, Backspace removes c and x is added. With the
  // default ending, d ends the entry, kept in the text but not shown.
  const std::vector<Case> cases = {
      {"the prompts' rules take control and extended keys",
       {},
       keysOf("\x01"
              "aL\r"),
       std::string("\x01"
                   "a\0K",
                   4),
       0,
       std::string("\x01"
                   "a\0K",
                   4)},
      {"printable only: the others beep",
       {.keys = KeysTaken::PrintableOnly},
       keysOf("\x01"
              "aLb\r"),
       "ab",
       2,
       "ab  "},
      {"the limit beeps and the entry goes on",
       {.lengthLimit = 3, .atLimit = AtLengthLimit::Beeps},
       keysOf("abcd\bx\r"),
       "abx",
       1,
       "abx "},
      {"the limit ends the entry", {.lengthLimit = 3}, keysOf("abcd"), "abcd", 0, "abc "},
      {"Backspace on an empty text beeps and stays",
       {.backspaceOnEmpty = BackspaceOnEmpty::Beeps},
       keysOf("\bab\r"),
       "ab",
       1,
       "ab  "},
  };
  // Each case gets its own backend and console, so bells and screen cells never carry over between
  // cases.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedBackend backend;
    Console console(backend);
    for (const KeyText& key : c.keys) backend.press(key);
    console.moveCursor(15, 10);
    EXPECT_EQ(enterLine(console, c.rules), c.text);
    EXPECT_EQ(backend.bells().size(), c.bells);
    EXPECT_EQ(console.screen().text(15, 10, 4), c.shown);
    EXPECT_TRUE(backend.scriptDone());
  }
}

}  // namespace
}  // namespace korvelin
