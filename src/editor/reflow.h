#pragma once
// The word-wrapping text operations behind the comment editor. Line ends are
// soft: a re-wrap treats a stretch of lines as one flow of words. Pure
// functions on plain texts and a buffer of lines; nothing here draws.

#include <array>
#include <string>

namespace korvelin {

inline constexpr int kLineSlots = 25;

// Line slots 0-24. The editor uses slots 1 to its line count. Invariant,
// kept by every operation here and relied on by them: every slot in use
// holds exactly `width` characters (its text padded with spaces).
struct LineBuffer {
  std::array<std::string, kLineSlots> lines{};
};

// A cursor in the buffer: line 1 to the line count, column 1 to width + 1
// (width + 1 is just past the last character of a line).
struct TextCursor {
  int line = 1;
  int column = 1;
  friend bool operator==(const TextCursor&, const TextCursor&) = default;
};

// Cuts `text` at the last space that lets its first part fit `width`; that
// space is dropped. A word that ends exactly at `width` stays when a space
// follows. Without such a space (column 1 never counts) the cut is hard, at
// `width`. Afterwards `text` is exactly `width` characters and `rest` holds
// the remainder with its leading spaces and without trailing ones.
void splitLine(std::string& text, std::string& rest, int width);

// Reduces every run of spaces to one space; a single leading or trailing
// space stays.
void squeezeSpaces(std::string& text);

// Inserts `ch` at `cursor`. When the cursor's line has a space in its last
// column, only that line changes (the space falls off). Otherwise the lines
// from the cursor's line to `lineCount` are re-wrapped as one flow of words
// (blank lines and runs of spaces vanish); what does not fit is lost. The
// cursor ends just after the inserted character, or at (lineCount + 1, 1)
// when the character was among the lost text. Any byte, 255 included, is an
// ordinary character here: the cursor is tracked apart from the text.
void insertWithReflow(LineBuffer& buffer, char ch, TextCursor& cursor, int width, int lineCount);

// Re-wraps lines 1 to `lineCount` as one flow of words, discarding what
// does not fit. A blank line 1 leaves one leading space in column 1.
void reformatAll(LineBuffer& buffer, int width, int lineCount);

}  // namespace korvelin
