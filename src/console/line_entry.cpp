#include "console/line_entry.h"

#include "console/paste.h"

namespace korvelin {

namespace {
const KeyText kEnterKey(1, '\r');
const KeyText kBackspaceKey(1, '\b');

bool printable(const KeyText& key) {
  return key.size() == 1 && static_cast<unsigned char>(key[0]) >= 32;
}
}  // namespace

LineEntry::Taken LineEntry::take(Console& console, const LineEntryRules& rules) {
  if (text.size() >= rules.lengthLimit) {
    if (rules.atLimit == AtLengthLimit::Beeps) {
      console.beep();
      return Taken::Refused;
    }
    text += key;
    return Taken::EndedEntry;
  }
  text += key;
  console.write(key);
  return Taken::Yes;
}

bool LineEntry::takePaste(Console& console, std::string_view pasted, const LineEntryRules& rules) {
  for (char c : pasted) {
    // The first line end ends what the field takes: it is not Enter, so a
    // pasted paragraph cannot answer the next question too.
    if (c == '\r') return false;
    if (c == '\t' && rules.keys == KeysTaken::PrintableOnly) continue;
    const char typed = pastedAsTyped(c);
    if (typed == '\0') continue;
    key = KeyText(1, typed);
    row = static_cast<std::int16_t>(console.cursorRow());
    switch (take(console, rules)) {
      case Taken::Yes:
        break;
      case Taken::EndedEntry:
        return true;
      case Taken::Refused:
        return false;
    }
  }
  return false;
}

void LineEntry::read(Console& console) { read(console, LineEntryRules{}); }

void LineEntry::read(Console& console, const LineEntryRules& rules) {
  key.clear();
  text.clear();
  for (;;) {
    key = console.waitKey();
    if (isPaste(key)) {
      if (takePaste(console, pastedText(key), rules)) return;
      continue;
    }
    if (key == kEnterKey) return;
    row = static_cast<std::int16_t>(console.cursorRow());
    if (key == kBackspaceKey) {
      if (text.empty() && rules.backspaceOnEmpty == BackspaceOnEmpty::Beeps) {
        console.beep();
        continue;
      }
      // Three separate writes, so the fit rule treats each on its own and
      // the blank lands on the right cell even past the right edge.
      console.write("\x1d");
      console.write(" ");
      console.write("\x1d");
      key.clear();
      if (text.empty()) {
        console.moveCursor(row, 1);
      } else {
        text.pop_back();
      }
      // A Backspace that leaves the text at the limit ends the entry, as
      // a key would; where the limit only beeps, Backspace never meets it.
      if (rules.atLimit == AtLengthLimit::Beeps) continue;
    } else if (rules.keys == KeysTaken::PrintableOnly && !printable(key)) {
      console.beep();
      continue;
    }
    if (take(console, rules) == Taken::EndedEntry) return;
  }
}

std::string enterLine(Console& console, const LineEntryRules& rules) {
  LineEntry entry;
  entry.read(console, rules);
  return entry.text;
}

}  // namespace korvelin
