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

// What happens to text that a re-wrap cannot fit above the last line.
enum class Overflow {
  Discard,  // it is lost, and the rest of the change is made
  Refuse,   // the whole change is refused and the buffer stays as it was
};

// What an insert or a join did.
struct ReflowOutcome {
  // Only with Overflow::Refuse: text would have gone past the last line, so
  // nothing changed (the cursor neither).
  bool refused = false;
  // The lines from the cursor's line (the line above it for a join) to this
  // one may have changed; every other line is as it was.
  int lastLineChanged = 0;
};

// Inserts `ch` at `cursor`. When the cursor's line has a space in its last
// column, only that line changes (the space falls off). Otherwise the lines
// from the cursor's line to `lineCount` are re-wrapped as one flow of words
// (blank lines and runs of spaces vanish); what does not fit is handled as
// `overflow` says. The cursor ends just after the inserted character, or at
// (lineCount + 1, 1) when the character was among the discarded text. Any
// byte, 255 included, is an ordinary character here: the cursor is tracked
// apart from the text.
// The re-wrap stops early at the first line after which the stored lines
// would come out unchanged, so typing costs what it changes, not the buffer.
ReflowOutcome insertWithReflow(LineBuffer& buffer, char ch, TextCursor& cursor, int width,
                               int lineCount, Overflow overflow = Overflow::Discard);

// Backspace at column 1 of `cursor.line` (2 or below): joins that line's
// text onto the previous line with one space and re-wraps from the previous
// line to `lineCount`. The cursor goes to the first character of the text
// that followed the join. No character is ever removed: when the previous
// line is full to its last column its text stays whole and the joined text
// wraps below it.
ReflowOutcome joinWithPreviousLine(LineBuffer& buffer, TextCursor& cursor, int width, int lineCount,
                                   Overflow overflow = Overflow::Discard);

// Re-wraps lines 1 to `lineCount` as one flow of words, discarding what
// does not fit. A blank line 1 leaves one leading space in column 1.
void reformatAll(LineBuffer& buffer, int width, int lineCount);

}  // namespace korvelin
