#pragma once
// The single-line entry field behind every prompt outside the comment editor.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/key.h"

namespace korvelin {

struct LineEntryRules;

// The field keeps its three variables between the caller and the read, as
// the callers judge all three: the last key, the text and the recorded row.
struct LineEntry {
  // The once-typed text may hold at most this many characters before the
  // next key that is not Enter ends the entry.
  static constexpr std::size_t kLengthLimit = 70;

  KeyText key;           // Enter, or the key taken beyond the length limit
  std::string text;      // exactly what was typed, control keys included
  std::int16_t row = 0;  // cursorRow when the last key other than Enter came

  // Reads keys at the cursor, echoing each through the console's rules, in
  // the colours in force, until Enter or the key after the 70th character.
  // Backspace blanks the cell left of the cursor; on an empty text it also
  // returns the cursor to column 1 of the recorded row.
  void read(Console& console);
  // The same read by other rules (see LineEntryRules).
  void read(Console& console, const LineEntryRules& rules);

 private:
  enum class Taken { Yes, EndedEntry, Refused };
  // Adds `key` to the text and echoes it, unless the text has reached the
  // limit: then the key ends the entry unshown, or beeps and is left out.
  Taken take(Console& console, const LineEntryRules& rules);
  // A paste is typed text up to its first line end, without its control
  // characters. True when it ended the entry at the length limit; the rest
  // of the paste is dropped then, and also when the limit refused it.
  bool takePaste(Console& console, std::string_view pasted, const LineEntryRules& rules);
};

// What a key does once the text holds the limit's number of characters.
enum class AtLengthLimit {
  EndsEntry,  // taken into the text unshown, and the entry ends
  Beeps,      // left out with a beep; the entry goes on until Enter
};

// Which keys go into the text.
enum class KeysTaken {
  All,            // every key but Enter and Backspace, echoed by the console's rules
  PrintableOnly,  // control characters and extended keys beep and are left out
};

// What Backspace does on an empty text.
enum class BackspaceOnEmpty {
  ToColumnOne,  // blanks the cell left of the cursor, then column 1 of the recorded row
  Beeps,        // nothing but a beep
};

// The rules a field reads its line by. The defaults are the prompts' own;
// a field whose text must be plain (a file name) refuses with a beep what
// they would take.
struct LineEntryRules {
  std::size_t lengthLimit = LineEntry::kLengthLimit;
  AtLengthLimit atLimit = AtLengthLimit::EndsEntry;
  // With PrintableOnly a pasted Tab is left out too, instead of typed as a space.
  KeysTaken keys = KeysTaken::All;
  BackspaceOnEmpty backspaceOnEmpty = BackspaceOnEmpty::ToColumnOne;
};

// A fresh LineEntry read at the cursor; its text.
std::string enterLine(Console& console, const LineEntryRules& rules = {});

}  // namespace korvelin
