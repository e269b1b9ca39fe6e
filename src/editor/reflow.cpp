#include "editor/reflow.h"

#include <cstddef>

namespace korvelin {

namespace {

// During a re-wrap the cursor travels through the text as a marker that
// counts as a word character. Bytes are widened so that the marker (256)
// can never be confused with a typed character, 255 included.
using MarkedText = std::u16string;
constexpr char16_t kCursorMarker = 0x100;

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

// Only called on a re-wrapped line after the marker was taken out of it.
std::string narrowed(const MarkedText& line) {
  std::string out;
  out.reserve(line.size());
  for (char16_t c : line) out.push_back(static_cast<char>(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace

void splitLine(std::string& text, std::string& rest, int width) { splitText(text, rest, width); }

void squeezeSpaces(std::string& text) { squeezeText(text); }

void insertWithReflow(LineBuffer& buffer, char ch, TextCursor& cursor, int width, int lineCount) {
  std::string& line = buffer.lines[size(cursor.line)];
  const std::size_t at = size(cursor.column - 1);
  // The line has room when its last column holds a space and the cursor is
  // on the line: the space falls off and nothing else moves.
  if (at < size(width) && line[size(width - 1)] == ' ') {
    line.insert(at, 1, ch);
    line.resize(size(width));
    ++cursor.column;
    return;
  }

  MarkedText flow = widened(line.substr(0, at));
  flow.push_back(kCursorMarker);
  flow += widened(line.substr(at));
  for (int g = cursor.line + 1; g <= lineCount; ++g) {
    flow.push_back(u' ');
    flow += widened(buffer.lines[size(g)]);
  }
  trimSpaces(flow);
  squeezeText(flow);

  TextCursor found{lineCount + 1, 0};
  for (int g = cursor.line; g <= lineCount; ++g) {
    MarkedText rest;
    splitText(flow, rest, width);
    const auto marker = flow.find(kCursorMarker);
    if (marker != MarkedText::npos) {
      flow[marker] = static_cast<char16_t>(static_cast<unsigned char>(ch));
      found = {g, static_cast<int>(marker) + 1};
    }
    buffer.lines[size(g)] = narrowed(flow);
    flow = std::move(rest);
  }
  // When the marker was in the discarded rest, the character is lost with it.
  cursor = {found.line, found.column + 1};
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
