#include "editor/reflow.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace korvelin {

namespace {

// During a re-wrap the character that the cursor follows travels through the
// text marked: its byte plus kMarked. Bytes are widened so that a marked
// character can never be confused with text, 255 included, and never counts
// as a space.
using MarkedText = std::u16string;
constexpr char16_t kMarked = 0x100;

std::size_t size(int count) { return static_cast<std::size_t>(count); }

template <typename Text>
void splitText(Text& text, Text& rest, int width) {
  using Char = typename Text::value_type;
  constexpr Char space = ' ';
  text.append(size(width), space);
  // Positions are counted from 1, as in the rule: position k is text[k - 1].
  int k = width + 1;
  while (k > 1 && text[size(k - 1)] != space) --k;
  if (k == 1) {
    rest = text.substr(size(width));
    text.resize(size(width));
  } else {
    rest = text.substr(size(k));
    text.resize(size(k - 1));
  }
  text.resize(size(width), space);
  const auto lastKept = rest.find_last_not_of(space);
  rest.erase(lastKept == Text::npos ? 0 : lastKept + 1);
}

template <typename Text>
void squeezeText(Text& text) {
  using Char = typename Text::value_type;
  constexpr Char space = ' ';
  Text squeezed;
  squeezed.reserve(text.size());
  for (Char c : text) {
    if (c == space && !squeezed.empty() && squeezed.back() == space) continue;
    squeezed.push_back(c);
  }
  text = std::move(squeezed);
}

template <typename Text>
void trimSpaces(Text& text) {
  using Char = typename Text::value_type;
  constexpr Char space = ' ';
  const auto first = text.find_first_not_of(space);
  if (first == Text::npos) {
    text.clear();
    return;
  }
  text = text.substr(first, text.find_last_not_of(space) - first + 1);
}

MarkedText widened(const std::string& line) {
  MarkedText out;
  out.reserve(line.size());
  for (char c : line) out.push_back(static_cast<char16_t>(static_cast<unsigned char>(c)));
  return out;
}

// A marked character turns back into its own byte.
std::string narrowed(const MarkedText& line) {
  std::string out;
  out.reserve(line.size());
  for (char16_t c : line) out.push_back(static_cast<char>(static_cast<unsigned char>(c & 0xFF)));
  return out;
}

char16_t marked(char c) { return static_cast<char16_t>(kMarked + static_cast<unsigned char>(c)); }

// Appends the words of `text` to `flow` as a re-wrap joins lines: one space
// between `flow` and the text, runs of spaces squeezed to one, no space at
// either end. Invariant of every flow here: it starts and ends with a word.
void appendWords(MarkedText& flow, const MarkedText& text) {
  bool space = !flow.empty();
  for (char16_t c : text) {
    if (c == u' ') {
      space = space || !flow.empty();
      continue;
    }
    if (space && !flow.empty()) flow.push_back(u' ');
    space = false;
    flow.push_back(c);
  }
}

std::size_t textLength(const std::string& line) {
  const auto last = line.find_last_not_of(' ');
  return last == std::string::npos ? 0 : last + 1;
}

std::size_t firstWordLength(const std::string& line) {
  const auto space = line.find(' ');
  return space == std::string::npos ? line.size() : space;
}

// Whether `text` (no leading space, no run of spaces), put on a line of its
// own, stays as it is when the stored line `below` follows it in a re-wrap:
// the first word below does not fit after it. A blank line can only stand
// above blank lines.
bool keepsItsWords(std::size_t length, const std::string& below, std::size_t width) {
  const std::size_t belowLength = textLength(below);
  if (belowLength == 0) return true;
  return length > 0 && (length == width || length + 1 + firstWordLength(below) > width);
}

// For each line n from `from` on: whether a re-wrap of lines n to
// `lineCount` alone gives them back unchanged. Such lines are what an
// earlier re-wrap left: single spaces, no leading space, every line as full
// as the next word allows, blank lines only at the end.
std::vector<char> settledLines(const LineBuffer& buffer, int from, int width, int lineCount) {
  std::vector<char> settled(size(lineCount + 2), 0);
  settled[size(lineCount + 1)] = 1;
  for (int n = lineCount; n >= from; --n) {
    const std::string& line = buffer.lines[size(n)];
    const std::size_t length = textLength(line);
    const bool last = n == lineCount;
    const std::string& below = last ? line : buffer.lines[size(n + 1)];
    if (length == 0) {
      settled[size(n)] =
          static_cast<char>(last || (settled[size(n + 1)] && textLength(below) == 0));
      continue;
    }
    const bool singleSpaced =
        line[0] != ' ' && line.substr(0, length).find("  ") == std::string::npos;
    settled[size(n)] = static_cast<char>(
        singleSpaced &&
        (last || (settled[size(n + 1)] && keepsItsWords(length, below, size(width)))));
  }
  return settled;
}

// The new lines of a re-wrap from line `first`: `flow` holds the words that
// go there before stored line `next`. Lines past the last one returned come
// out of the re-wrap as they stand.
struct Rewrap {
  std::vector<MarkedText> lines;  // lines first, first + 1, ...
  bool lost = false;              // words were left over past the last line
};

Rewrap rewrap(const LineBuffer& buffer, int first, MarkedText flow, int next, int width,
              int lineCount) {
  Rewrap out;
  std::vector<char> settled;
  for (int g = first; g <= lineCount; ++g) {
    // A line's cut depends on at most width + 1 characters of the flow; fewer
    // may still take words from the stored lines below.
    while (flow.size() <= size(width) && next <= lineCount) {
      if (next == g + 1) {
        // The flow fits line g and the stored lines follow it exactly: when
        // they are already wrapped and the first word below stays there, the
        // rest of the re-wrap would give them back unchanged.
        if (settled.empty()) settled = settledLines(buffer, next, width, lineCount);
        if (settled[size(next)] &&
            keepsItsWords(flow.size(), buffer.lines[size(next)], size(width))) {
          flow.resize(size(width), u' ');
          out.lines.push_back(std::move(flow));
          return out;
        }
      }
      appendWords(flow, widened(buffer.lines[size(next++)]));
    }
    MarkedText rest;
    splitText(flow, rest, width);
    out.lines.push_back(std::move(flow));
    flow = std::move(rest);
  }
  out.lost = !flow.empty();
  return out;
}

// Writes the re-wrapped lines into the buffer; returns where the marked
// character went, or (lineCount + 1, 0) when it was among the lost words.
TextCursor commit(LineBuffer& buffer, int first, const Rewrap& wrapped, int lineCount) {
  TextCursor found{lineCount + 1, 0};
  int g = first;
  for (const MarkedText& line : wrapped.lines) {
    if (found.column == 0) {
      for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] >= kMarked) {
          found = {g, static_cast<int>(i) + 1};
          break;
        }
      }
    }
    buffer.lines[size(g)] = narrowed(line);
    ++g;
  }
  return found;
}

int lastLineOf(int first, const Rewrap& wrapped) {
  return first + static_cast<int>(wrapped.lines.size()) - 1;
}

}  // namespace

void splitLine(std::string& text, std::string& rest, int width) { splitText(text, rest, width); }

void squeezeSpaces(std::string& text) { squeezeText(text); }

ReflowOutcome insertWithReflow(LineBuffer& buffer, char ch, TextCursor& cursor, int width,
                               int lineCount, Overflow overflow) {
  std::string& line = buffer.lines[size(cursor.line)];
  const std::size_t at = size(cursor.column - 1);
  // The line has room when its last column holds a space and the cursor is
  // on the line: the space falls off and nothing else moves.
  if (at < size(width) && line[size(width - 1)] == ' ') {
    line.insert(at, 1, ch);
    line.resize(size(width));
    ++cursor.column;
    return {false, cursor.line};
  }

  MarkedText typed = widened(line.substr(0, at));
  typed.push_back(marked(ch));
  typed += widened(line.substr(at));
  MarkedText flow;
  appendWords(flow, typed);
  const Rewrap wrapped =
      rewrap(buffer, cursor.line, std::move(flow), cursor.line + 1, width, lineCount);
  if (wrapped.lost && overflow == Overflow::Refuse) return {true, 0};
  const int first = cursor.line;
  const TextCursor found = commit(buffer, first, wrapped, lineCount);
  // When the character was among the lost words the cursor is (lineCount + 1, 1).
  cursor = {found.line, found.column + 1};
  return {false, lastLineOf(first, wrapped)};
}

ReflowOutcome joinWithPreviousLine(LineBuffer& buffer, TextCursor& cursor, int width, int lineCount,
                                   Overflow overflow) {
  const int previous = cursor.line - 1;
  const std::string& above = buffer.lines[size(previous)];
  if (above[size(width - 1)] == ' ') {
    // A space typed just past the previous line's end re-wraps from there;
    // then the space and the one before it (the previous line's padding)
    // are taken out again, leaving one space at the join.
    TextCursor join{previous, width + 1};
    const ReflowOutcome outcome = insertWithReflow(buffer, ' ', join, width, lineCount, overflow);
    if (outcome.refused) return outcome;
    // The space lands on the previous line or the one below it, never past
    // the last line, because the previous line's text and one word fit.
    std::string& joined = buffer.lines[size(join.line)];
    joined.erase(join.column > 2 ? size(join.column - 3) : 0, 2);
    joined.resize(size(width), ' ');
    cursor = {join.line, join.column - 1};
    return outcome;
  }

  // The previous line is full to its last column: there is no room for the
  // join's space on it, so its text stays whole and the joined text wraps
  // below it, the cursor on the joined text's first character.
  MarkedText flow;
  appendWords(flow, widened(above));
  bool followed = false;
  int next = cursor.line;
  while (next <= lineCount && !followed) {
    MarkedText line = widened(buffer.lines[size(next++)]);
    const auto first = line.find_first_not_of(u' ');
    if (first == MarkedText::npos) continue;
    line[first] = static_cast<char16_t>(line[first] + kMarked);
    appendWords(flow, line);
    followed = true;
  }
  const Rewrap wrapped = rewrap(buffer, previous, std::move(flow), next, width, lineCount);
  if (wrapped.lost && overflow == Overflow::Refuse) return {true, 0};
  const TextCursor found = commit(buffer, previous, wrapped, lineCount);
  if (found.column > 0) {
    cursor = found;
  } else if (followed) {
    // The joined text went past the last line with the words after it.
    cursor = {lineCount, width};
  } else {
    // Nothing followed the join: the cursor goes just past the previous text.
    const auto length = static_cast<int>(textLength(buffer.lines[size(previous)]));
    cursor = {previous, std::min(length + 2, width + 1)};
  }
  return {false, lastLineOf(previous, wrapped)};
}

void reformatAll(LineBuffer& buffer, int width, int lineCount) {
  std::string flow;
  for (int g = 1; g <= lineCount; ++g) {
    std::string line = buffer.lines[size(g)];
    trimSpaces(line);
    flow += line;
    flow += ' ';
  }
  // Not trimmed: a blank line 1 keeps one space in column 1.
  squeezeSpaces(flow);
  for (int g = 1; g <= lineCount; ++g) {
    std::string rest;
    splitLine(flow, rest, width);
    buffer.lines[size(g)] = std::move(flow);
    flow = std::move(rest);
  }
}

}  // namespace korvelin
