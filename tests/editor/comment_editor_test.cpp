/*
 * Tests the comment editor by running edit() against a scripted console. Each case queues keys
 * that end with Esc, edits an initial text inside a fixed frame, and then compares four things:
 * the stored comment list, the screen around and inside the text area, the cursor the user last
 * saw, and the tones and bells heard. The helpers build 69-column lines, and texts that the
 * start-up wrap cuts at known points, so expected layouts can be written line by line. Pastes are
 * checked against fixed results and also against typing the same characters one key at a time.
 */
#include "editor/comment_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/paste.h"
#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::ScriptedBackend;

// Text columns per line. Column 70 appears only as a cursor position just past a 69-character
// line; no text is ever stored there.
constexpr int kWidth = 69;
constexpr int kLines = 15;
// The frame given to every edit() here. With it, the text shows in rows 5-19 and columns 7-75,
// which runCase checks together with the '#' fill around it.
constexpr EditorFrame kFrame{4, 5, 20, 77};
// Where line 1, column 1 of the text shows on screen.
constexpr int kFirstRow = 5;
constexpr int kFirstColumn = 7;

using Keys = std::vector<KeyText>;

// Takes the left list by value, so cases can chain key lists, as in Keys{kIns} + typed("xy"),
// without changing either operand.
Keys operator+(Keys keys, const Keys& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// Each character becomes its own one-character KeyText and so arrives as a separate key press,
// unlike pasteKey, which delivers the whole text as one key.
Keys typed(std::string_view characters) {
  Keys keys;
  for (char c : characters) keys.push_back(KeyText(1, c));
  return keys;
}

Keys times(int count, const KeyText& key) { return Keys(static_cast<std::size_t>(count), key); }

// Extended keys are built from scan codes. The control keys below are their single ASCII bytes:
// Ctrl-Q is 0x11, Ctrl-Y is 0x19 and Backspace is 0x08.
const KeyText kIns = extendedKey(scan::Ins), kDel = extendedKey(scan::Del),
              kUp = extendedKey(scan::Up), kDown = extendedKey(scan::Down),
              kLeft = extendedKey(scan::Left), kRight = extendedKey(scan::Right),
              kHome = extendedKey(scan::Home), kEnd = extendedKey(scan::End),
              kCtrlLeft = extendedKey(scan::CtrlLeft), kCtrlRight = extendedKey(scan::CtrlRight),
              kPgUp = extendedKey(scan::PgUp), kF1 = extendedKey(scan::F1),
              kF12 = extendedKey(scan::F12);
const KeyText kBackspace = "\b", kEnter = "\r", kEsc = "\x1b", kCtrlQ = "\x11", kCtrlY = "\x19",
              kTab = "\t", kCtrlA = "\x01";

std::string letters(int count, char letter = 'a') {
  return std::string(static_cast<std::size_t>(count), letter);
}

// Stored and shown lines are always 69 columns wide, so expectations are padded the same way. Note
// that resize cuts a longer text to 69.
std::string padded(std::string text) {
  text.resize(kWidth, ' ');
  return text;
}

// A text that the editor's start-up wrap turns into exactly these lines:
// each line padded to the width and followed by one space, where the cut
// then falls.
std::string textFor(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += padded(line) + " ";
  return text;
}

// Lines 1-15 as given, the rest blank; index 0 is line 1.
std::vector<std::string> fifteen(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  // Lines beyond the given ones become 69 spaces, which is what a blank line of the list holds.
  for (std::size_t n = 0; n < kLines; ++n) out.push_back(padded(n < lines.size() ? lines[n] : ""));
  return out;
}

// Line 15 holds `last`, lines 1-14 as given.
std::vector<std::string> withLine15(std::vector<std::string> lines, const std::string& last) {
  lines.resize(kLines - 1);
  lines.push_back(last);
  return lines;
}

// Cases fill these fields by position, so a case that counts bells must also give tones, usually
// 0.
struct EditorCase {
  const char* name;
  std::string text;  // the initial text given to edit
  Keys keys;         // Esc follows
  std::vector<std::string> expectedLines;
  TextCursor expectedCursor;  // where the cursor stood when Esc was pressed
  // The count the editor stores. The count cases show it reaching the lower of two lines: the last
  // line holding text, or the cursor's line.
  int expectedCount;
  int tones = 0;  // 999 Hz for one tick
  int bells = 0;
};

void runCase(const EditorCase& c) {
  SCOPED_TRACE(c.name);
  ScriptedBackend backend;
  Console console{backend};
  // Everything outside the text area must stay as it was.
  for (int row = 1; row <= kTextAreaLastRow; ++row) {
    console.moveCursor(row, 1);
    console.write(std::string(kScreenColumns, '#'));
  }
  // The cursor starts outside the frame, so the cursor checked later is one that edit() placed
  // itself.
  console.moveCursor(24, 1);
  // The whole script, closing Esc included, is queued before edit() runs. scriptDone at the end
  // then proves every key was read.
  for (const KeyText& key : c.keys + Keys{kEsc}) backend.press(key);
  Appraisal appraisal;
  LineBuffer buffer;

  // Every case edits the Improvement section, so results are read from improvementComments.
  edit(console, appraisal, {CommentSection::Improvement, c.text, kFrame, buffer});

  const CommentList& list = appraisal.improvementComments;
  const std::vector<std::string> expected = fifteen(c.expectedLines);
  for (int n = 1; n <= kLines; ++n) {
    // list.lines is 1-based while expected is 0-based, which is why the code uses index for one
    // and index - 1 for the other.
    const auto index = static_cast<std::size_t>(n);
    EXPECT_EQ(list.lines[index], expected[index - 1]) << "line " << n;
    EXPECT_EQ(console.screen().text(kFirstRow + n - 1, kFirstColumn, kWidth), expected[index - 1])
        << "screen line " << n;
    // Columns 1-6 and 76-80 of each text row must keep their '#' fill. Of these rows, only the 69
    // text columns may change.
    EXPECT_EQ(console.screen().text(kFirstRow + n - 1, 1, kFirstColumn - 1), "######")
        << "left of screen line " << n;
    EXPECT_EQ(console.screen().text(kFirstRow + n - 1, kFirstColumn + kWidth, 5), "#####")
        << "right of screen line " << n;
  }
  // Rows above and below the 15 text rows must be left untouched.
  for (int row : {1, 2, 3, 4, 20, 21, 22, 23, 24}) {
    EXPECT_EQ(console.screen().text(row), std::string(kScreenColumns, '#')) << "row " << row;
  }
  EXPECT_EQ(list.count, c.expectedCount);

  // What the user saw when pressing Esc.
  const CursorState& shown = backend.shown().cursor;
  EXPECT_EQ(shown.row - kFirstRow + 1, c.expectedCursor.line) << "cursor line";
  EXPECT_EQ(shown.column - kFirstColumn + 1, c.expectedCursor.column) << "cursor column";

  int tones = 0;
  // Every tone must be 999 Hz lasting one tick. A tone of any other kind fails here instead of
  // being counted.
  for (const auto& tone : backend.tones()) {
    EXPECT_EQ(tone.frequency, 999);
    EXPECT_EQ(tone.duration, ticksToMillis(1));
    ++tones;
  }
  EXPECT_EQ(tones, c.tones);
  EXPECT_EQ(static_cast<int>(backend.bells().size()), c.bells);
  EXPECT_TRUE(backend.scriptDone());
}

TEST(CommentEditor, TypingAndWrapping) {
  const std::vector<EditorCase> cases = {
      {"Esc at once", "", {}, {}, {1, 1}, 1},
      {"typing past column 69 moves the word being typed to the next line",
       "",
       typed(letters(60) + " bbbbbbbbcc"),
       {letters(60), "bbbbbbbbcc"},
       {2, 11},
       2},
      {"a word longer than a line breaks hard at column 69",
       "",
       typed(letters(72)),
       {letters(69), "aaa"},
       {2, 4},
       2},
      {"the initial text is word-wrapped into the lines",
       letters(60) + " wordwordw more",
       {},
       {letters(60), "wordwordw more"},
       {1, 1},
       2},
      {"overwrite mode replaces characters",
       textFor({"abc"}),
       Keys{kIns} + typed("xy"),
       {"xyc"},
       {1, 3},
       1},
      {"overwrite past the end of a full line types at column 1 of the next line",
       textFor({letters(69), "next"}),
       Keys{kIns, kEnd} + typed("x"),
       {letters(69), "xext"},
       {2, 2},
       2},
      {"overwrite past the end of line 15 drops the character with a beep",
       textFor(withLine15({}, letters(69))),
       times(14, kDown) + Keys{kIns, kEnd} + typed("x"),
       withLine15({}, letters(69)),
       {15, 70},
       15,
       0,
       1},
      {"insert past the end of a full line 15 is refused with the tone",
       textFor(withLine15({}, letters(69))),
       times(14, kDown) + Keys{kEnd} + typed("x"),
       withLine15({}, letters(69)),
       {15, 70},
       15,
       1},
      {"a typed 255 is an ordinary character, also with a 255 already in the text",
       textFor({"\xFF" + letters(60) + " bbbbbbb"}),
       Keys{kEnd} + typed("\xFF"),
       {"\xFF" + letters(60), "bbbbbbb\xFF"},
       {2, 9},
       2},
      {"Tab, PgUp, F1, F12 and Ctrl-A sound the no-action tone",
       textFor({"abc"}),
       {kTab, kPgUp, kF1, kF12, kCtrlA},
       {"abc"},
       {1, 1},
       1,
       5},
  };
  for (const EditorCase& c : cases) runCase(c);
}

TEST(CommentEditor, DeletingAndJoining) {
  const std::vector<EditorCase> cases = {
      {"Backspace at column 1 joins with the previous line",
       textFor({"hello", "world"}),
       {kDown, kBackspace},
       {"hello world"},
       {1, 7},
       1},
      {"Backspace at column 1 after a full previous line keeps its last word there",
       textFor({letters(65) + " zzz", "next"}),
       {kDown, kBackspace},
       {letters(65) + " zzz", "next"},
       {2, 1},
       2},
      {"Backspace at column 1 after a blank previous line",
       textFor({"keep  this", "", "word"}),
       {kDown, kDown, kBackspace},
       {"keep  this", "word"},
       {2, 1},
       2},
      {"Backspace at column 1 of a blank line after a lone word",
       textFor({"hello"}),
       {kDown, kBackspace},
       {"hello"},
       {1, 7},
       1},
      {"Backspace at the top-left corner reformats everything",
       textFor({"one  two", "", "   three", "", "four"}),
       {kBackspace},
       {"one two three four"},
       {1, 1},
       1},
      {"Backspace inside a line and past the end of a full line",
       textFor({"abcdef", letters(69, 'x')}),
       {kRight, kRight, kBackspace, kDown, kEnd, kBackspace},
       {"acdef", letters(68, 'x')},
       {2, 69},
       2},
      {"Del removes the character at the cursor; past the end it does nothing",
       textFor({"abcdef", letters(69)}),
       {kDel, kDown, kEnd, kDel},
       {"bcdef", letters(69)},
       {2, 70},
       2},
      {"Ctrl-Y deletes the line and pulls the lines below up",
       textFor({"a", "b", "c"}),
       {kDown, kEnd, kCtrlY},
       {"a", "c"},
       {2, 1},
       2},
      {"Ctrl-Y on line 15 only moves to column 1",
       textFor(withLine15({"a"}, "keep")),
       times(14, kDown) + Keys{kEnd, kCtrlY},
       withLine15({"a"}, "keep"),
       {15, 1},
       15},
      {"Ctrl-Q y in overwrite mode blanks from the y",
       textFor({"hello world"}),
       Keys{kIns} + times(6, kRight) + Keys{kCtrlQ} + typed("y"),
       {"hello"},
       {1, 7},
       1},
      {"Ctrl-Q y in insert mode blanks from the y",
       textFor({"hello world"}),
       times(6, kRight) + Keys{kCtrlQ} + typed("y"),
       {"hello"},
       {1, 7},
       1},
      {"Ctrl-Q y on a full line keeps the words the re-wrap moved down",
       textFor({letters(60) + " bbbbbbbb"}),
       times(4, kRight) + Keys{kCtrlQ} + typed("y"),
       {"aaaa", "bbbbbbbb"},
       {1, 5},
       2},
      {"Ctrl-Q y on a full line follows the word that moved down",
       textFor({letters(60) + " bbbbbbbb"}),
       times(64, kRight) + Keys{kCtrlQ} + typed("y"),
       {letters(60), "bbb"},
       {2, 4},
       2},
      {"Ctrl-Q then uppercase Y types it and ends the pending delete",
       textFor({"hello world"}),
       times(6, kRight) + Keys{kCtrlQ} + typed("Yy"),
       {"hello Yyworld"},
       {1, 9},
       1},
      {"Ctrl-Q stays pending across movement keys",
       textFor({"hello world"}),
       Keys{kCtrlQ} + times(6, kRight) + typed("y"),
       {"hello"},
       {1, 7},
       1},
      {"overwrite past the end of line 15 drops a y without deleting",
       textFor(withLine15({}, letters(69))),
       times(14, kDown) + Keys{kIns, kEnd, kCtrlQ} + typed("y"),
       withLine15({}, letters(69)),
       {15, 70},
       15,
       0,
       1},
  };
  for (const EditorCase& c : cases) runCase(c);
}

TEST(CommentEditor, Enter) {
  const std::vector<EditorCase> cases = {
      {"Enter at column 1 moves the line down and leaves a blank line",
       textFor({"abc", "def"}),
       {kEnter},
       {"", "abc", "def"},
       {2, 1},
       3},
      {"Enter inside a line carries the rest to a new line",
       textFor({"hello world", "next"}),
       times(6, kRight) + Keys{kEnter},
       {"hello", "world", "next"},
       {2, 1},
       3},
      {"Enter past the end of a full line opens a blank line below",
       textFor({letters(69), "next"}),
       {kEnd, kEnter},
       {letters(69), "", "next"},
       {2, 1},
       3},
      {"Enter on line 15 beeps", "", times(14, kDown) + Keys{kEnter}, {}, {15, 1}, 15, 0, 1},
      {"Enter while line 15 holds text beeps",
       textFor(withLine15({"first"}, "last")),
       {kEnter},
       withLine15({"first"}, "last"),
       {1, 1},
       15,
       0,
       1},
  };
  for (const EditorCase& c : cases) runCase(c);
}

// Arrow keys keep the column within 1-69. Column 70 is reached only by End on a 69-character line,
// and Up and Down then keep it. In "one two  three", the words start at columns 1, 5 and 10.
TEST(CommentEditor, Movement) {
  const std::string words = textFor({"one two  three"});
  const std::vector<EditorCase> cases = {
      {"Ctrl-Right goes to the next word", words, {kCtrlRight}, {"one two  three"}, {1, 5}, 1},
      {"Ctrl-Right skips a run of spaces",
       words,
       {kCtrlRight, kCtrlRight},
       {"one two  three"},
       {1, 10},
       1},
      {"Ctrl-Right after the last word goes to column 69",
       words,
       times(3, kCtrlRight),
       {"one two  three"},
       {1, 69},
       1},
      {"Ctrl-Right past the end of a full line stays there",
       textFor({letters(69)}),
       {kEnd, kCtrlRight},
       {letters(69)},
       {1, 70},
       1},
      {"Ctrl-Left from inside a word goes to the previous word",
       words,
       times(11, kRight) + Keys{kCtrlLeft},
       {"one two  three"},
       {1, 5},
       1},
      {"Ctrl-Left from the first word goes to column 1",
       textFor({"  one"}),
       times(3, kRight) + Keys{kCtrlLeft},
       {"  one"},
       {1, 1},
       1},
      {"Ctrl-Left past the end of a full line skips the word it ends",
       textFor({letters(60) + " bbbbbbbb"}),
       {kEnd, kCtrlLeft},
       {letters(60) + " bbbbbbbb"},
       {1, 1},
       1},
      {"End on a full line goes past its end",
       textFor({letters(69)}),
       {kEnd},
       {letters(69)},
       {1, 70},
       1},
      {"End goes just after the last character", textFor({"abc  "}), {kEnd}, {"abc"}, {1, 4}, 1},
      {"End on a blank line goes to column 1", "", {kRight, kRight, kEnd}, {}, {1, 1}, 1},
      {"Right stops at column 69", "", times(80, kRight), {}, {1, 69}, 1},
      {"Left stops at column 1 and Home goes there",
       textFor({"abc"}),
       times(5, kRight) + Keys{kHome, kLeft},
       {"abc"},
       {1, 1},
       1},
      {"Up stops at line 1, Down at line 15", "", Keys{kUp} + times(20, kDown), {}, {15, 1}, 15},
      {"Up and Down keep column 70",
       textFor({letters(69)}),
       {kEnd, kDown},
       {letters(69)},
       {2, 70},
       2},
  };
  for (const EditorCase& c : cases) runCase(c);
}

TEST(CommentEditor, CountCoversTheCursorAndEveryLineHoldingText) {
  const std::vector<EditorCase> cases = {
      {"three lines typed, Up twice: all three counted",
       "",
       typed("one\rtwo\rthree") + Keys{kUp, kUp},
       {"one", "two", "three"},
       {1, 6},
       3},
      {"one line typed, Down to line 10: counted to line 10",
       "",
       typed("abc") + times(9, kDown),
       {"abc"},
       {10, 4},
       10},
      {"text only on line 15, cursor on line 1",
       textFor(withLine15({}, "late")),
       {},
       withLine15({}, "late"),
       {1, 1},
       15},
  };
  for (const EditorCase& c : cases) runCase(c);
}

// Lines of one long word each, a different letter on each line from `first`.
std::vector<std::string> fullWords(int count, char first = 'c') {
  // The letters rise from `first`, so fullWords(15) uses c through q. Each line is a single
  // 69-letter word with no place to break, so no line has room.
  std::vector<std::string> lines;
  for (int n = 0; n < count; ++n) lines.push_back(letters(kWidth, static_cast<char>(first + n)));
  return lines;
}

std::vector<std::string> with(std::vector<std::string> lines,
                              const std::vector<std::string>& more) {
  lines.insert(lines.end(), more.begin(), more.end());
  return lines;
}

// No key loses text without a tone: a join keeps every character, and a key
// whose re-wrap would push text past line 15 changes nothing and sounds once.
TEST(CommentEditor, NothingTypedIsLostWithoutATone) {
  // Exactly 69 characters: 60 a's, a space and eight b's. Nothing more fits on this line, so any
  // joined word must go below it.
  const std::string fullLine = letters(60) + " " + letters(8, 'b');
  const std::vector<EditorCase> cases = {
      {"a join onto a line full to column 69 wraps the joined words whole below it",
       textFor({fullLine, "cc dd", "ee"}),
       {kDown, kBackspace},
       {fullLine, "cc dd ee"},
       {2, 1},
       2},
      {"a join onto a line of 69 letters",
       textFor({letters(69), "next"}),
       {kDown, kBackspace},
       {letters(69), "next"},
       {2, 1},
       2},
      {"a join onto a full line with nothing after it",
       textFor({fullLine}),
       {kDown, kBackspace},
       {fullLine},
       {1, 70},
       1},
      {"a join that would push a word past line 15 is refused with the tone",
       textFor(with({letters(68, 'b')}, fullWords(14))),
       {kDown, kBackspace},
       with({letters(68, 'b')}, fullWords(14)),
       {2, 1},
       15,
       1},
      {"a character whose re-wrap would push a word past line 15 is refused with the tone",
       textFor(fullWords(15)),
       typed("x"),
       fullWords(15),
       {1, 1},
       15,
       1},
      {"a refused y after Ctrl-Q deletes nothing",
       textFor(fullWords(15)),
       Keys{kCtrlQ} + typed("y"),
       fullWords(15),
       {1, 1},
       15,
       1},
      {"every refused key sounds once",
       textFor(fullWords(15)),
       typed("xyz"),
       fullWords(15),
       {1, 1},
       15,
       3},
  };
  for (const EditorCase& c : cases) runCase(c);
}

// Joins the words with `separator`. For example, repeated("word", 3) gives "word word word", and a
// count of zero gives an empty text.
std::string repeated(std::string_view word, int count, std::string_view separator = " ") {
  std::string text;
  for (int i = 0; i < count; ++i) {
    if (i > 0) text += separator;
    text += word;
  }
  return text;
}

TEST(CommentEditor, APasteGoesInAsTypedText) {
  // Typing a space after a line's 14th "word" carries that word down (the
  // cursor counts as part of it), so typed or pasted, each line keeps 13.
  std::vector<std::string> boxOfWords(14, repeated("word", 13));
  boxOfWords.push_back(repeated("word", 14));
  const std::vector<EditorCase> cases = {
      {"a paste is typed at the cursor",
       textFor({"say  it"}),
       times(4, kRight) + Keys{pasteKey("hello world")},
       {"say hello world it"},
       {1, 16},
       1},
      {"line ends and Tabs in a paste separate words; no other control character acts",
       "",
       Keys{pasteKey("one\r\ntwo\tthree\rfour\nfive\x1b\x19\x08\x11y")},
       {"one two three four fivey"},
       {1, 25},
       1},
      {"a paste in overwrite mode goes on at the start of the next line",
       textFor({letters(67), "next"}),
       Keys{kIns, kEnd, pasteKey("XYZ")},
       {letters(67) + "XY", "Zext"},
       {2, 2},
       2},
      {"a paste that does not fit stops after its last whole word, with one tone",
       textFor(with(fullWords(14), {letters(60, 'z')})),
       times(14, kDown) + Keys{kEnd, pasteKey(" the report more complete")},
       with(fullWords(14), {letters(60, 'z') + " the"}),
       {15, 65},
       15,
       1},
      {"a paste whose first word does not fit changes nothing",
       textFor(fullWords(15)),
       Keys{pasteKey("more")},
       fullWords(15),
       {1, 1},
       15,
       1},
      {"5,000 pasted characters fill the box up to the last whole word, with one tone",
       "",
       Keys{pasteKey(repeated("word", 1000))},
       boxOfWords,
       {15, 70},
       15,
       1},
      {"a paste of control characters only does nothing",
       textFor({"abc"}),
       Keys{pasteKey("\x1b\x19\x08\x11")},
       {"abc"},
       {1, 1},
       1},
  };
  for (const EditorCase& c : cases) runCase(c);
}

// The stored list and the cursor last shown, which is enough to compare two runs.
struct Edited {
  CommentList list;
  CursorState cursor;
};

Edited editWith(const std::string& text, const Keys& keys) {
  ScriptedBackend backend;
  Console console{backend};
  console.moveCursor(24, 1);
  // Every key is queued as Arrival::Already in both the typed run and the pasted run, so the two
  // runs differ only in how the characters come in.
  for (const KeyText& key : keys + Keys{kEsc}) backend.press(key, testing::Arrival::Already);
  Appraisal appraisal;
  LineBuffer buffer;
  edit(console, appraisal, {CommentSection::Improvement, text, kFrame, buffer});
  return {appraisal.improvementComments, backend.shown().cursor};
}

// Each case runs twice from the same text and moves: once typing the characters one at a time,
// once as a single paste. The lines, count and cursor must come out the same.
TEST(CommentEditor, APasteGivesWhatTypingItsCharactersGives) {
  struct PasteCase {
    const char* name;
    std::string text;
    Keys moves;
    std::string pasted;
  };
  const std::string full = letters(60) + " bbbbbbbb";
  const std::vector<PasteCase> cases = {
      {"into a full line, blank lines and runs of spaces below",
       textFor({"keep  this", full, "", "  tail  words", "", "end"}),
       {kDown, kRight, kRight},
       "many words that wrap across the lines below, then more words again and again"},
      {"past the end of a full line", textFor({full, "next line"}), {kEnd}, "and on and on"},
      {"a 255 and long words", textFor({"\xFF abc"}), {kEnd}, "\xFF" + letters(80, 'q') + " x"},
      {"in overwrite mode across several lines",
       textFor({"abc", "def", "ghi"}),
       {kIns, kRight},
       letters(150, 'o')},
      {"a space after a full line", textFor({letters(69), "x"}), {kEnd}, " y"},
  };
  for (const PasteCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Edited typedOneByOne = editWith(c.text, c.moves + typed(c.pasted));
    const Edited pasted = editWith(c.text, c.moves + Keys{pasteKey(c.pasted)});
    for (int n = 1; n <= kLines; ++n) {
      const auto index = static_cast<std::size_t>(n);
      EXPECT_EQ(pasted.list.lines[index], typedOneByOne.list.lines[index]) << "line " << n;
    }
    EXPECT_EQ(pasted.list.count, typedOneByOne.list.count);
    EXPECT_EQ(pasted.cursor.row, typedOneByOne.cursor.row);
    EXPECT_EQ(pasted.cursor.column, typedOneByOne.cursor.column);
  }
}

// One backend, console, appraisal and buffer serve every call in a test, so a test can run edit()
// twice and see what carries over between calls.
struct EditorTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
  Appraisal appraisal;
  LineBuffer buffer;
};

TEST_F(EditorTest, CursorIsThinInInsertModeAndABlockInOverwriteMode) {
  // A shape of 6-7 is the thin insert cursor and 1-7 is the overwrite block, which is how this
  // test's expectations pair them.
  console.moveCursor(24, 1, false);
  backend.press({kIns, kEsc});
  edit(console, appraisal, {CommentSection::Improvement, "", kFrame, buffer});
  // Shown while waiting for Esc, after Ins.
  EXPECT_EQ(backend.shown().cursor.shapeStart, 1);
  EXPECT_EQ(backend.shown().cursor.shapeStop, 7);
  EXPECT_TRUE(backend.shown().cursor.visible);
  // Back where it was, visible, shape kept.
  const CursorState& cursor = console.screen().cursor;
  EXPECT_EQ(cursor.row, 24);
  EXPECT_EQ(cursor.column, 1);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.shapeStart, 1);

  // Only Esc is pressed this time. The second call still shows the insert shape, although the
  // first call ended in overwrite mode.
  backend.press({kEsc});
  edit(console, appraisal, {CommentSection::Strengths, "", kFrame, buffer});
  EXPECT_EQ(backend.shown().cursor.shapeStart, 6) << "every call starts in insert mode";
  EXPECT_EQ(backend.shown().cursor.shapeStop, 7);
}

TEST_F(EditorTest, EachSectionGoesToItsOwnListAndEachCallStartsAfresh) {
  console.moveCursor(24, 1);
  // The Ctrl-Q (0x11) typed before Esc leaves a delete pending when the first call ends.
  backend.type("first\x11\x1b");  // ends with Ctrl-Q pending
  edit(console, appraisal, {CommentSection::Improvement, "", kFrame, buffer});
  // If a delete were pending, this y would blank from the cursor. Typed fresh, it gives the line
  // "y".
  backend.type("y\x1b");
  edit(console, appraisal, {CommentSection::Strengths, "", kFrame, buffer});

  EXPECT_EQ(appraisal.improvementComments.lines[1], padded("first"));
  EXPECT_EQ(appraisal.improvementComments.count, 1);
  // The second call starts blank and without the pending Ctrl-Q: y is typed.
  EXPECT_EQ(appraisal.strengthComments.lines[1], padded("y"));
  EXPECT_EQ(appraisal.strengthComments.count, 1);
  for (const CommentList* list : {&appraisal.improvementComments, &appraisal.strengthComments}) {
    EXPECT_EQ(list->lines[0], "");
    // Slots 16 up to kLineSlots must stay empty in both lists.
    for (int slot = 16; slot < kLineSlots; ++slot) {
      EXPECT_EQ(list->lines[static_cast<std::size_t>(slot)], "") << "slot " << slot;
    }
  }
}

TEST_F(EditorTest, ALongPasteIsShownInOneFrame) {
  console.moveCursor(24, 1);
  const std::string pasted = repeated("word", 1000);
  backend.press(pasteKey(pasted));
  backend.press(kEsc);
  std::vector<Screen> afterPaste;
  bool pasteTaken = false;
  // The hook sees every frame presented. It skips the first, which comes before the paste is read,
  // and keeps the rest.
  backend.setPresentHook([&](const Screen& screen) {
    if (pasteTaken) afterPaste.push_back(screen);
    // The first frame, before the paste is read, shows the empty box.
    pasteTaken = true;
  });
  edit(console, appraisal, {CommentSection::Improvement, "", kFrame, buffer});
  // One frame with the whole paste in it, shown with the tone for the words
  // that did not fit, and the same frame again while the editor waits.
  ASSERT_EQ(afterPaste.size(), 2U);
  EXPECT_EQ(backend.tones().size(), 1U);
  EXPECT_EQ(afterPaste[0].text(19, 7, 69), repeated("word", 14));
  EXPECT_EQ(afterPaste[0].text(5, 7, 69), padded(repeated("word", 13)));
  for (int row = 5; row <= 19; ++row) {
    EXPECT_EQ(afterPaste[0].text(row), afterPaste[1].text(row)) << "row " << row;
  }
}

TEST_F(EditorTest, DrawsInTheColoursTheCallerSet) {
  // Colour 14 on 0 is set before the call. The first and last text cells must be drawn in it, and
  // the console must still have it afterwards.
  console.setColor(14, 0);
  console.moveCursor(24, 1);
  backend.type("ab\x1b");
  edit(console, appraisal, {CommentSection::Improvement, "", kFrame, buffer});
  EXPECT_EQ(console.screen().at(5, 7).foreground, 14);
  EXPECT_EQ(console.screen().at(19, 75).foreground, 14);
  EXPECT_EQ(console.foreground(), 14);
}

TEST_F(EditorTest, AFrameWithoutRoomForTextIsRefused) {
  // The kFrame variants with 5 in place of 20, or 82 in place of 77, must throw
  // std::invalid_argument.
  EXPECT_THROW(edit(console, appraisal, {CommentSection::Improvement, "", {4, 5, 5, 77}, buffer}),
               std::invalid_argument);
  EXPECT_THROW(edit(console, appraisal, {CommentSection::Improvement, "", {4, 5, 20, 82}, buffer}),
               std::invalid_argument);
}

}  // namespace
}  // namespace korvelin
