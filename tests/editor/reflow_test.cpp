#include "editor/reflow.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace korvelin {
namespace {

// Default size for the cases; overflow cases use width 10 and 3 lines so whole buffers fit in a
// literal.
constexpr int kWidth = 69;
constexpr int kLines = 15;

std::string letters(int count, char letter = 'a') {
  return std::string(static_cast<std::size_t>(count), letter);
}

// Short text is padded with spaces to width, while longer text is cut to width, as resize does.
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
  // Columns count from 1. The cases expect a space at columns 2..width+1 to be a break point, so
  // the space right after 69 letters still breaks softly, but a space at column 1 does not: " "
  // plus 75 letters hard-breaks after 69 characters.
  const std::vector<SplitCase> cases = {
      {"empty text", "", kWidth, "", ""},
      {"a word ending at the width stays when a space follows", letters(69) + " abc", kWidth,
       letters(69), "abc"},
      {"a word crossing the width moves whole", letters(60) + " abcdefghijk", kWidth, letters(60),
       "abcdefghijk"},
      {"no space: hard break at the width", letters(75), kWidth, letters(69), letters(6)},
      {"two spaces at the break: one leading space stays in rest", letters(69) + "  abc", kWidth,
       letters(69), " abc"},
      {"a space only at position 1 is no break point", " " + letters(75), kWidth, " " + letters(68),
       letters(7)},
      {"trailing spaces of rest are removed", "aaaa bbbb cc   ", 5, "aaaa", "bbbb cc"},
      {"leading spaces of rest stay after a hard break", "abcdefg   hi", 5, "abcde", "fg   hi"},
      {"a text that fits is padded", "ab cd", 8, "ab cd", ""},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    // rest starts non-empty, so every case, the empty one included, also shows that splitLine
    // overwrites rest.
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
  // Every run of two or more spaces becomes one space; leading and trailing runs are kept as one
  // space, not removed.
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
  // Byte 255, used below both as text already in the buffer and as the typed character, and
  // expected to wrap like any letter.
  const char kFF = '\xFF';
  const std::vector<InsertCase> cases = {
      {"a space in the last column: only that line changes",
       kWidth,
       kLines,
       {"abc", "   next  with  spaces"},
       'X',
       {1, 2},
       {"aXbc", "   next  with  spaces"},
       {1, 3}},
      {"the space in column 69 falls off",
       kWidth,
       kLines,
       {letters(68) + " ", "next"},
       'X',
       {1, 1},
       {"X" + letters(68), "next"},
       {1, 2}},
      {"a full line re-wraps itself and every line below, never the lines above",
       kWidth,
       kLines,
       {"keep  this  line", "  alpha  " + letters(60, 'b'), "", "  tail   words", "", "end"},
       'Z',
       {2, 3},
       {"keep  this  line", "Zalpha " + letters(60, 'b'), "tail words end"},
       {2, 2}},
      {"a 70th letter without a space breaks hard",
       kWidth,
       kLines,
       {letters(69)},
       'b',
       {1, 70},
       {letters(69), "b"},
       {2, 2}},
      {"the word being typed wraps whole",
       kWidth,
       kLines,
       {letters(60) + " wordword", "next"},
       'x',
       {1, 70},
       {letters(60), "wordwordx next"},
       {2, 10}},
      {"a space typed after a full line carries the last word along",
       kWidth,
       kLines,
       {letters(60) + " wordword"},
       ' ',
       {1, 70},
       {letters(60), "wordword"},
       {2, 10}},
      {"past the end of a short line the character follows one space",
       10,
       3,
       {"abc"},
       'x',
       {1, 11},
       {"abc x"},
       {1, 6}},
      {"text pushed past the last line is lost, the typed character stays",
       10,
       3,
       {"aaaa bbbbb", "cccc ddddd", "eeee fffff"},
       'X',
       {1, 1},
       {"Xaaaa", "bbbbb cccc", "ddddd eeee"},
       {1, 2}},
      {"the typed character is lost with the text past the last line",
       10,
       3,
       {"aaaa bbbbb", "cccc ddddd", "eeee fffff"},
       'X',
       {3, 11},
       {"aaaa bbbbb", "cccc ddddd", "eeee"},
       {4, 1}},
      {"a 255 earlier on the cursor's line is ordinary text",
       10,
       3,
       {std::string(1, kFF) + "bc defghi"},
       'X',
       {1, 8},
       {std::string(1, kFF) + "bc", "defXghi"},
       {2, 5}},
      {"a 255 on an earlier line is ordinary text",
       10,
       3,
       {std::string(1, kFF), "abcd efghi"},
       'Z',
       {2, 11},
       {std::string(1, kFF), "abcd", "efghiZ"},
       {3, 7}},
      {"a typed 255 wraps like any letter",
       10,
       3,
       {"abcd efghi"},
       kFF,
       {1, 11},
       {"abcd", "efghi" + std::string(1, kFF)},
       {2, 7}},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    LineBuffer buffer = bufferOf(c.lines, c.width, c.lineCount);
    TextCursor cursor = c.cursor;
    insertWithReflow(buffer, c.ch, cursor, c.width, c.lineCount);
    // The expected buffer is also built by bufferOf, so unlisted lines must come out blank and the
    // sentinels unchanged.
    expectBuffer(buffer, bufferOf(c.expectedLines, c.width, c.lineCount));
    EXPECT_EQ(cursor.line, c.expectedCursor.line);
    EXPECT_EQ(cursor.column, c.expectedCursor.column);
  }
}

// The insertion exactly as its steps read: the marked text is re-wrapped
// from the cursor's line all the way to the last line every time. The
// editor's insertion stops as soon as the lines below would come out as
// they stand; it must give the same lines and cursor.
void insertByTheSteps(LineBuffer& buffer, char ch, TextCursor& cursor, int width, int lineCount) {
  std::string& line = buffer.lines[static_cast<std::size_t>(cursor.line)];
  const auto at = static_cast<std::size_t>(cursor.column - 1);
  // Fast path: if the line's last column holds a space, the character goes in place and that space
  // drops off, so no other line changes. at < width keeps the column width+1 cursor out of this
  // path.
  if (at < static_cast<std::size_t>(width) && line.back() == ' ') {
    line.insert(at, 1, ch);
    line.resize(static_cast<std::size_t>(width));
    ++cursor.column;
    return;
  }
  // Words as vectors of (byte, marked) so the marker is kept apart.
  using Char = std::pair<char, bool>;
  std::vector<Char> c;
  // The typed character is marked so it can be found after re-wrapping and so that a typed space
  // is never trimmed, squeezed or taken as a break point.
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (i == at) c.push_back({ch, true});
    c.push_back({line[i], false});
  }
  // A cursor past the line's length appends the character; on padded lines that is column width+1.
  if (at >= line.size()) c.push_back({ch, true});
  // Each following line joins after one space, so the last word of a line never fuses with the
  // first word of the next.
  for (int g = cursor.line + 1; g <= lineCount; ++g) {
    c.push_back({' ', false});
    for (char x : buffer.lines[static_cast<std::size_t>(g)]) c.push_back({x, false});
  }
  const auto isSpace = [](const Char& x) { return x.first == ' ' && !x.second; };
  while (!c.empty() && isSpace(c.front())) c.erase(c.begin());
  while (!c.empty() && isSpace(c.back())) c.pop_back();
  // With edges trimmed and runs squeezed, "abc" padded to 10 with x typed at column 11 flows as
  // "abc x", putting x at column 5 and the cursor at 6.
  std::vector<Char> flow;
  for (const Char& x : c) {
    if (isSpace(x) && !flow.empty() && isSpace(flow.back())) continue;
    flow.push_back(x);
  }
  // If the marker never lands on a line, it was pushed past lineCount, and the cursor ends at
  // {lineCount + 1, 1}.
  TextCursor found{lineCount + 1, 0};
  for (int g = cursor.line; g <= lineCount; ++g) {
    std::vector<Char> text = flow;
    // The width+1 spaces guarantee that column width+1 exists, so a flow shorter than a line
    // breaks inside the padding and leaves rest empty once trimmed.
    text.insert(text.end(), static_cast<std::size_t>(width + 1), Char{' ', false});
    // k walks down to the last space at columns 2..width+1 and reaches 1 only when there is none,
    // since column 1 is never tested.
    int k = width + 1;
    while (k > 1 && !isSpace(text[static_cast<std::size_t>(k - 1)])) --k;
    std::vector<Char> rest;
    // Hard break: the first width characters stay and rest starts at column width+1. Soft break:
    // the line ends just before the space at column k, and that space is dropped.
    if (k == 1) {
      rest.assign(text.begin() + width, text.end());
      text.resize(static_cast<std::size_t>(width));
    } else {
      rest.assign(text.begin() + k, text.end());
      text.resize(static_cast<std::size_t>(k - 1));
    }
    text.resize(static_cast<std::size_t>(width), Char{' ', false});
    while (!rest.empty() && isSpace(rest.back())) rest.pop_back();
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
      // Only the first marked character sets found, and the cursor then goes one column past it.
      if (text[i].second && found.column == 0) found = {g, static_cast<int>(i) + 1};
      out.push_back(text[i].first);
    }
    buffer.lines[static_cast<std::size_t>(g)] = out;
    // Whatever is still in flow after line lineCount is discarded.
    flow = rest;
  }
  cursor = {found.line, found.column + 1};
}

// Random lines of short and long words, blank lines and runs of spaces, some
// of them wrapped already as typing leaves them.
LineBuffer randomBuffer(std::mt19937& random, int width, int lineCount) {
  std::vector<std::string> lines;
  // Per line: 0 or 1 gives a blank line, 8 allows runs of up to three spaces, 9 allows words up to
  // width+3 long that force hard breaks, and the rest use words of 1 to 6 letters.
  std::uniform_int_distribution<int> kind(0, 9);
  for (int n = 1; n <= lineCount; ++n) {
    std::string line;
    const int k = kind(random);
    if (k >= 2) {
      std::uniform_int_distribution<int> wordLength(1, k == 9 ? width + 3 : 6);
      std::uniform_int_distribution<int> spaces(1, k == 8 ? 3 : 1);
      // Words repeat until the line reaches width, then the line is cut to a random length
      // 0..width, so it may end mid-word or in spaces.
      while (static_cast<int>(line.size()) < width) {
        line += std::string(static_cast<std::size_t>(wordLength(random)),
                            static_cast<char>('a' + n % 26));
        line += std::string(static_cast<std::size_t>(spaces(random)), ' ');
      }
      line.resize(static_cast<std::size_t>(std::uniform_int_distribution<int>(0, width)(random)));
    }
    lines.push_back(line);
  }
  LineBuffer buffer = bufferOf(lines, width, lineCount);
  // About half the buffers are re-wrapped first so they look as typing leaves them.
  if (kind(random) < 5) reformatAll(buffer, width, lineCount);
  return buffer;
}

TEST(InsertWithReflow, StoppingEarlyGivesWhatTheWholeRewrapGives) {
  // A fixed seed lets a failing round be replayed; the ASSERTs end the test at the first mismatch.
  std::mt19937 random(20261212);
  for (const auto& [width, lineCount] : {std::pair{10, 5}, std::pair{kWidth, kLines}}) {
    for (int round = 0; round < 4000; ++round) {
      const LineBuffer start = randomBuffer(random, width, lineCount);
      const TextCursor cursor{std::uniform_int_distribution<int>(1, lineCount)(random),
                              std::uniform_int_distribution<int>(1, width + 1)(random)};
      // The typed character cycles through a letter, a space and byte 255.
      const char ch = "x \xFF"[round % 3];
      LineBuffer expected = start;
      TextCursor expectedCursor = cursor;
      insertByTheSteps(expected, ch, expectedCursor, width, lineCount);
      LineBuffer actual = start;
      TextCursor actualCursor = cursor;
      insertWithReflow(actual, ch, actualCursor, width, lineCount);
      ASSERT_EQ(actual.lines, expected.lines)
          << "round " << round << ", width " << width << ", cursor (" << cursor.line << ", "
          << cursor.column << ")";
      ASSERT_EQ(actualCursor, expectedCursor) << "round " << round << ", width " << width;
    }
  }
}

TEST(InsertWithReflow, RefusedWholeWhenTextWouldGoPastTheLastLine) {
  struct RefuseCase {
    const char* name;
    std::vector<std::string> lines;
    TextCursor cursor;
    bool refused;
  };
  const std::vector<RefuseCase> cases = {
      {"a word pushed past the last line",
       {"aaaa bbbbb", "cccc ddddd", "eeee fffff"},
       {1, 1},
       true},
      {"the typed character itself past the last line", {"", "", "eeee fffff"}, {3, 11}, true},
      {"room on the last line", {"aaaa bbbbb", "cccc dd", "eeee"}, {1, 1}, false},
  };
  for (const RefuseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const LineBuffer start = bufferOf(c.lines, 10, 3);
    LineBuffer buffer = start;
    TextCursor cursor = c.cursor;
    // With Overflow::Refuse, an insertion that would push text past the last line changes nothing.
    // In the case with room, "Xaaaa", "bbbbb cccc" and "dd eeee" all fit in 3 lines of 10.
    const ReflowOutcome outcome = insertWithReflow(buffer, 'X', cursor, 10, 3, Overflow::Refuse);
    EXPECT_EQ(outcome.refused, c.refused);
    if (c.refused) {
      // A refusal must leave both buffer and cursor exactly as they started.
      expectBuffer(buffer, start);
      EXPECT_EQ(cursor, c.cursor);
    } else {
      EXPECT_NE(buffer.lines, start.lines);
    }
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
      {"blank line 1 and one short word on line 2", kWidth, kLines, {"", "word"}, {" word"}},
      {"an all-blank buffer stays blank", kWidth, kLines, {}, {}},
      {"blank lines and runs of spaces between paragraphs vanish",
       kWidth,
       kLines,
       {"  one  two", "", "   three", "", "four"},
       {"one two three four"}},
      {"words move up to fill each line",
       10,
       3,
       {"aaa", "bbb ccc", "dddd eeee"},
       {"aaa bbb", "ccc dddd", "eeee"}},
      {"a blank line 1 before a full-width word forces a hard break",
       10,
       3,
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
