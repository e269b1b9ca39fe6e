#include "editor/reflow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

constexpr int kWidth = 69;
constexpr int kLines = 15;

std::string letters(int count, char letter = 'a') {
  return std::string(static_cast<std::size_t>(count), letter);
}

std::string padded(std::string text, int width) {
  text.resize(static_cast<std::size_t>(width), ' ');
  return text;
}

// Slots 1..lineCount hold the given lines padded to `width` (blank when not
// given); the other slots carry a sentinel that no operation may touch.
LineBuffer bufferOf(const std::vector<std::string>& lines, int width, int lineCount) {
  LineBuffer buffer;
  for (int slot = 0; slot < kLineSlots; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    if (slot >= 1 && slot <= lineCount) {
      buffer.lines[index] =
          padded(index - 1 < lines.size() ? lines[index - 1] : std::string(), width);
    } else {
      buffer.lines[index] = "untouched";
    }
  }
  return buffer;
}

void expectBuffer(const LineBuffer& actual, const LineBuffer& expected) {
  for (int slot = 0; slot < kLineSlots; ++slot) {
    const auto index = static_cast<std::size_t>(slot);
    EXPECT_EQ(actual.lines[index], expected.lines[index]) << "slot " << slot;
  }
}

// --- splitLine ---------------------------------------------------------

struct SplitCase {
  const char* name;
  std::string text;
  int width;
  std::string expectedText;  // padded to width by the test
  std::string expectedRest;
};

TEST(SplitLine, CutsAtTheLastFittingSpace) {
  const std::vector<SplitCase> cases = {
      {"empty text", "", kWidth, "", ""},
      {"a word ending at the width stays when a space follows", letters(69) + " abc", kWidth,
       letters(69), "abc"},
      {"a word crossing the width moves whole", letters(60) + " abcdefghijk", kWidth, letters(60),
       "abcdefghijk"},
      {"no space: hard break at the width", letters(75), kWidth, letters(69), letters(6)},
      {"two spaces at the break: one leading space stays in rest", letters(69) + "  abc", kWidth,
       letters(69), " abc"},
      {"a space only at position 1 is no break point", " " + letters(75), kWidth,
       " " + letters(68), letters(7)},
      {"trailing spaces of rest are removed", "aaaa bbbb cc   ", 5, "aaaa", "bbbb cc"},
      {"leading spaces of rest stay after a hard break", "abcdefg   hi", 5, "abcde", "fg   hi"},
      {"a text that fits is padded", "ab cd", 8, "ab cd", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    std::string rest = "stale";
    splitLine(text, rest, c.width);
    EXPECT_EQ(text, padded(c.expectedText, c.width));
    EXPECT_EQ(rest, c.expectedRest);
  }
}

// --- squeezeSpaces -----------------------------------------------------

TEST(SqueezeSpaces, LeavesNoTwoSpacesSideBySide) {
  struct Case {
    const char* name;
    std::string text;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"three spaces between words", "one   two", "one two"},
      {"a single leading space stays", " one", " one"},
      {"leading and trailing runs keep one space", "   one  two   ", " one two "},
      {"only spaces", "    ", " "},
      {"nothing to squeeze", "a b c", "a b c"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    squeezeSpaces(text);
    EXPECT_EQ(text, c.expected);
  }
}

// --- insertWithReflow --------------------------------------------------

struct InsertCase {
  const char* name;
  int width;
  int lineCount;
  std::vector<std::string> lines;
  char ch;
  TextCursor cursor;
  std::vector<std::string> expectedLines;
  TextCursor expectedCursor;
};

TEST(InsertWithReflow, PutsTheCharacterAndCursorWhereTheStepsSay) {
  const char kFF = '\xFF';
  const std::vector<InsertCase> cases = {
      {"a space in the last column: only that line changes", kWidth, kLines,
       {"abc", "   next  with  spaces"}, 'X', {1, 2},
       {"aXbc", "   next  with  spaces"}, {1, 3}},
      {"the space in column 69 falls off", kWidth, kLines,
       {letters(68) + " ", "next"}, 'X', {1, 1},
       {"X" + letters(68), "next"}, {1, 2}},
      {"a full line re-wraps itself and every line below, never the lines above", kWidth, kLines,
       {"keep  this  line", "  alpha  " + letters(60, 'b'), "", "  tail   words", "", "end"}, 'Z',
       {2, 3},
       {"keep  this  line", "Zalpha " + letters(60, 'b'), "tail words end"}, {2, 2}},
      {"a 70th letter without a space breaks hard", kWidth, kLines,
       {letters(69)}, 'b', {1, 70},
       {letters(69), "b"}, {2, 2}},
      {"the word being typed wraps whole", kWidth, kLines,
       {letters(60) + " wordword", "next"}, 'x', {1, 70},
       {letters(60), "wordwordx next"}, {2, 10}},
      {"a space typed after a full line carries the last word along", kWidth, kLines,
       {letters(60) + " wordword"}, ' ', {1, 70},
       {letters(60), "wordword"}, {2, 10}},
      {"past the end of a short line the character follows one space", 10, 3,
       {"abc"}, 'x', {1, 11},
       {"abc x"}, {1, 6}},
      {"text pushed past the last line is lost, the typed character stays", 10, 3,
       {"aaaa bbbbb", "cccc ddddd", "eeee fffff"}, 'X', {1, 1},
       {"Xaaaa", "bbbbb cccc", "ddddd eeee"}, {1, 2}},
      {"the typed character is lost with the text past the last line", 10, 3,
       {"aaaa bbbbb", "cccc ddddd", "eeee fffff"}, 'X', {3, 11},
       {"aaaa bbbbb", "cccc ddddd", "eeee"}, {4, 1}},
      {"a 255 earlier on the cursor's line is ordinary text", 10, 3,
       {std::string(1, kFF) + "bc defghi"}, 'X', {1, 8},
       {std::string(1, kFF) + "bc", "defXghi"}, {2, 5}},
      {"a 255 on an earlier line is ordinary text", 10, 3,
       {std::string(1, kFF), "abcd efghi"}, 'Z', {2, 11},
       {std::string(1, kFF), "abcd", "efghiZ"}, {3, 7}},
      {"a typed 255 wraps like any letter", 10, 3,
       {"abcd efghi"}, kFF, {1, 11},
       {"abcd", "efghi" + std::string(1, kFF)}, {2, 7}},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineBuffer buffer = bufferOf(c.lines, c.width, c.lineCount);
    TextCursor cursor = c.cursor;
    insertWithReflow(buffer, c.ch, cursor, c.width, c.lineCount);
    expectBuffer(buffer, bufferOf(c.expectedLines, c.width, c.lineCount));
    EXPECT_EQ(cursor.line, c.expectedCursor.line);
    EXPECT_EQ(cursor.column, c.expectedCursor.column);
  }
}

// --- reformatAll -------------------------------------------------------

struct ReformatCase {
  const char* name;
  int width;
  int lineCount;
  std::vector<std::string> lines;
  std::vector<std::string> expectedLines;
};

TEST(ReformatAll, RewrapsEveryLineAsOneFlowOfWords) {
  const std::vector<ReformatCase> cases = {
      {"blank line 1 and one short word on line 2", kWidth, kLines,
       {"", "word"},
       {" word"}},
      {"an all-blank buffer stays blank", kWidth, kLines, {}, {}},
      {"blank lines and runs of spaces between paragraphs vanish", kWidth, kLines,
       {"  one  two", "", "   three", "", "four"},
       {"one two three four"}},
      {"words move up to fill each line", 10, 3,
       {"aaa", "bbb ccc", "dddd eeee"},
       {"aaa bbb", "ccc dddd", "eeee"}},
      {"a blank line 1 before a full-width word forces a hard break", 10, 3,
       {"", "abcdefghij"},
       {" abcdefghi", "j"}},
  };
  for (const ReformatCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineBuffer buffer = bufferOf(c.lines, c.width, c.lineCount);
    reformatAll(buffer, c.width, c.lineCount);
    expectBuffer(buffer, bufferOf(c.expectedLines, c.width, c.lineCount));
  }
}

}  // namespace
}  // namespace korvelin
