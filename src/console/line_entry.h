#pragma once
// The single-line entry field behind every prompt outside the comment editor.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key.h"

namespace korvelin {

// The field keeps its three variables between the caller and the read, as
// the callers judge all three: the last key, the text and the recorded row.
struct LineEntry {
  // The once-typed text may hold at most this many characters before the
  // next key that is not Enter ends the entry.
  static constexpr std::size_t kLengthLimit = 70;

  KeyText key;        // Enter, or the key taken beyond the length limit
  std::string text;   // exactly what was typed, control keys included
  std::int16_t row = 0;  // cursorRow when the last key other than Enter came

  // Reads keys at the cursor, echoing each through the console's rules, in
  // the colours in force, until Enter or the key after the 70th character.
  // Backspace blanks the cell left of the cursor; on an empty text it also
  // returns the cursor to column 1 of the recorded row.
  void read(Console& console);

 private:
  // A paste is typed text up to its first line end, without its control
  // characters. True when it ended the entry at the length limit; the rest
  // of the paste is dropped then.
  bool takePaste(Console& console, std::string_view pasted);
};

// A fresh LineEntry read at the cursor; its text.
std::string enterLine(Console& console);

}  // namespace korvelin
