#include "console/line_entry.h"

#include "console/paste.h"

namespace korvelin {

namespace {
const KeyText kEnterKey(1, '\r');
const KeyText kBackspaceKey(1, '\b');
}  // namespace

bool LineEntry::takePaste(Console& console, std::string_view pasted) {
  for (char c : pasted) {
    // The first line end ends what the field takes: it is not Enter, so a
    // pasted paragraph cannot answer the next question too.
    if (c == '\r') return false;
    const char typed = pastedAsTyped(c);
    if (typed == '\0') continue;
    key = KeyText(1, typed);
    row = static_cast<std::int16_t>(console.cursorRow());
    if (text.size() >= kLengthLimit) {
      text += key;
      return true;
    }
    text += key;
    console.write(key);
  }
  return false;
}

void LineEntry::read(Console& console) {
  key.clear();
  text.clear();
  for (;;) {
    key = console.waitKey();
    if (isPaste(key)) {
      if (takePaste(console, pastedText(key))) return;
      continue;
    }
    if (key == kEnterKey) return;
    row = static_cast<std::int16_t>(console.cursorRow());
    if (key == kBackspaceKey) {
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
    }
    if (text.size() >= kLengthLimit) {
      text += key;
      return;
    }
    text += key;
    console.write(key);
  }
}

std::string enterLine(Console& console) {
  LineEntry entry;
  entry.read(console);
  return entry.text;
}

}  // namespace korvelin
