// The reflow operations on any 15-line buffer and any insertion point: lines
// stay 69 characters, nothing above the cursor's line changes, words keep
// their order and only the end of the text can be lost, and the inserted
// character stands just before the cursor that comes back.

#include "editor/reflow.h"

#include <cstdint>
#include <string>

#include "targets/targets.h"
#include "util/position_index.h"

namespace korvelin::fuzz {

namespace {

constexpr int kWidth = 69;
constexpr int kLines = 15;

// Lines 1-15 from the input: bytes fill a line until it holds 69 characters
// or a byte 10 ends it early; other bytes below 32 stand for spaces, so short
// inputs make words. What the input leaves unsaid is blank.
LineBuffer bufferFrom(ByteReader& in) {
  LineBuffer buffer;
  int line = 1;
  while (!in.empty() && line <= kLines) {
    const std::uint8_t code = in.take();
    std::string& text = buffer.lines[at(line)];
    if (code == '\n') {
      ++line;
      continue;
    }
    text.push_back(code < 32 ? ' ' : static_cast<char>(code));
    if (text.size() == kWidth) ++line;
  }
  for (int n = 1; n <= kLines; ++n) buffer.lines[at(n)].resize(kWidth, ' ');
  return buffer;
}

std::string nonSpace(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string nonSpaceOfLines(const LineBuffer& buffer, int from) {
  std::string out;
  for (int n = from; n <= kLines; ++n) out += nonSpace(buffer.lines[at(n)]);
  return out;
}

std::string trimmedRight(const std::string& line) {
  const auto last = line.find_last_not_of(' ');
  return last == std::string::npos ? std::string() : line.substr(0, last + 1);
}

bool isBlank(const std::string& line) { return trimmedRight(line).empty(); }

std::string lineName(int n) { return "line " + std::to_string(n); }

void checkShape(const LineBuffer& buffer) {
  for (int n = 1; n <= kLines; ++n) {
    if (buffer.lines[at(n)].size() != kWidth) {
      invariantBroken("every line holds exactly 69 characters", lineName(n));
    }
  }
  require(buffer.lines[0].empty(), "line slot 0 is never written");
  for (std::size_t slot = kLines + 1; slot < buffer.lines.size(); ++slot) {
    require(buffer.lines[slot].empty(), "line slots 16-24 are never written");
  }
}

// A re-wrapped stretch is one flow of words: single spaces between them, no
// line after the first of the stretch starting with a space, and each line
// filled as far as the next line's first word allows.
void checkWrapped(const LineBuffer& buffer, int from) {
  for (int n = from; n <= kLines; ++n) {
    const std::string text = trimmedRight(buffer.lines[at(n)]);
    if (text.find("  ") != std::string::npos) {
      invariantBroken("a re-wrap leaves single spaces between words", lineName(n));
    }
    if (n > from && !text.empty() && text.front() == ' ') {
      invariantBroken("a re-wrapped line after the first starts with a word", lineName(n));
    }
    if (n < kLines && !isBlank(buffer.lines[at(n + 1)])) {
      const std::string& next = buffer.lines[at(n + 1)];
      const auto firstWord = next.find(' ') == std::string::npos ? next.size() : next.find(' ');
      if (text.size() + 1 + firstWord <= kWidth) {
        invariantBroken("a re-wrap fills each line as far as the next word allows", lineName(n));
      }
    }
  }
}

void checkInsert(const LineBuffer& original, TextCursor cursor, char ch) {
  LineBuffer buffer = original;
  const TextCursor start = cursor;
  insertWithReflow(buffer, ch, cursor, kWidth, kLines);
  checkShape(buffer);

  for (int n = 1; n < start.line; ++n) {
    if (buffer.lines[at(n)] != original.lines[at(n)]) {
      invariantBroken("inserting changes nothing above the cursor's line", lineName(n));
    }
  }
  const bool lost = cursor == TextCursor{kLines + 1, 1};
  if (!lost && (cursor.line < start.line || cursor.line > kLines || cursor.column < 2 ||
                cursor.column > kWidth + 1)) {
    std::string where = "(";
    where += std::to_string(cursor.line);
    where += ", ";
    where += std::to_string(cursor.column);
    where += ')';
    invariantBroken("the cursor after an insertion is on or below its line, within column 2-70",
                    where);
  }
  if (!lost && buffer.lines[at(cursor.line)][at(cursor.column - 2)] != ch) {
    invariantBroken("the inserted character stands just before the cursor");
  }

  const std::string& line = original.lines[at(start.line)];
  const std::string before = line.substr(0, at(start.column - 1));
  const std::string withCharacter = before + ch + line.substr(at(start.column - 1));
  const bool roomOnLine = start.column <= kWidth && line[at(kWidth - 1)] == ' ';
  if (roomOnLine) {
    // Only the cursor's line changes: the characters move right and the
    // space in the last column falls off.
    require(!lost && cursor == (TextCursor{start.line, start.column + 1}),
            "with room on the line the cursor moves one column right");
    require(buffer.lines[at(start.line)] == withCharacter.substr(0, kWidth),
            "with room on the line the character is inserted in place");
    for (int n = start.line + 1; n <= kLines; ++n) {
      require(buffer.lines[at(n)] == original.lines[at(n)],
              "with room on the line no other line changes");
    }
    return;
  }

  // A re-wrap from the cursor's line: the words keep their order, none is
  // invented, and only the end of the text can be lost; when the inserted
  // character is lost, so is everything after it.
  std::string flow = nonSpace(withCharacter);
  for (int n = start.line + 1; n <= kLines; ++n) flow += nonSpace(original.lines[at(n)]);
  const std::string kept = nonSpaceOfLines(buffer, start.line);
  require(flow.starts_with(kept), "a re-wrap keeps the words in order and loses only the end");
  const std::size_t keptBefore = nonSpace(before).size();
  const std::size_t keptWithCharacter = keptBefore + (ch == ' ' ? 0 : 1);
  if (lost) {
    require(kept.size() <= keptBefore, "a lost character takes everything after it along");
  } else {
    require(kept.size() >= keptWithCharacter, "a kept character keeps everything before it");
  }
  // A typed space splits a word only after the wrap, so the fill rule is
  // checked for other characters.
  if (ch != ' ') checkWrapped(buffer, start.line);
}

void checkReformat(const LineBuffer& original) {
  LineBuffer buffer = original;
  reformatAll(buffer, kWidth, kLines);
  checkShape(buffer);
  require(nonSpaceOfLines(original, 1).starts_with(nonSpaceOfLines(buffer, 1)),
          "reformatting keeps the words in order and loses only the end");
  checkWrapped(buffer, 1);
  const std::string& first = buffer.lines[1];
  if (isBlank(original.lines[1])) {
    require(first.front() == ' ', "reformatting a blank line 1 leaves a space in column 1");
  } else {
    require(first.front() != ' ', "reformatting a line 1 with text starts it with a word");
  }
}

}  // namespace

void fuzzReflow(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  TextCursor cursor;
  cursor.line = in.takeInRange(1, kLines);
  cursor.column = in.takeInRange(1, kWidth + 1);
  // The editor types characters 32-255.
  const auto ch = static_cast<char>(in.takeInRange(32, 255));
  const LineBuffer buffer = bufferFrom(in);
  checkInsert(buffer, cursor, ch);
  checkReformat(buffer);
}

}  // namespace korvelin::fuzz
