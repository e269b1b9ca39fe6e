#include "editor/typed_text.h"

#include <algorithm>
#include <cstddef>

#include "console/paste.h"
#include "util/position_index.h"

namespace korvelin {

namespace {

struct Run {
  std::size_t typed;  // how many characters went in before one was refused
  int lastLineChanged;
};

Run typeRun(LineBuffer& buffer, std::string_view text, TextCursor& cursor, bool insertMode,
            int width, int lineCount) {
  int last = cursor.line - 1;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (insertMode) {
      const ReflowOutcome outcome =
          insertWithReflow(buffer, text[i], cursor, width, lineCount, Overflow::Refuse);
      if (outcome.refused) return {i, last};
      last = std::max(last, outcome.lastLineChanged);
    } else {
      if (cursor.column > width) {
        if (cursor.line == lineCount) return {i, last};
        cursor = {cursor.line + 1, 1};
      }
      buffer.lines[at(cursor.line)][at(cursor.column - 1)] = text[i];
      ++cursor.column;
      last = std::max(last, cursor.line);
    }
  }
  return {text.size(), last};
}

// How much of `text` to keep when its character `refused` did not fit: up
// to the end of the last word that ends before it, without the spaces after.
std::size_t lastWholeWordEnd(std::string_view text, std::size_t refused) {
  for (std::size_t keep = refused; keep > 0; --keep) {
    const bool wordEndsHere = text[keep - 1] != ' ' && (keep == text.size() || text[keep] == ' ');
    if (wordEndsHere) return keep;
  }
  return 0;
}

}  // namespace

std::string editorTextOf(std::string_view pasted) {
  std::string text;
  text.reserve(pasted.size());
  for (std::size_t i = 0; i < pasted.size(); ++i) {
    const auto code = static_cast<unsigned char>(pasted[i]);
    if (code == '\n' && i > 0 && pasted[i - 1] == '\r') continue;  // CR LF is one line end
    if (code == '\r' || code == '\n') {
      text.push_back(' ');
    } else if (const char typed = pastedAsTyped(pasted[i])) {
      text.push_back(typed);
    }
  }
  return text;
}

TypedTextOutcome typeText(LineBuffer& buffer, std::string_view text, TextCursor& cursor,
                          bool insertMode, int width, int lineCount) {
  const LineBuffer original = buffer;
  const TextCursor start = cursor;
  Run run = typeRun(buffer, text, cursor, insertMode, width, lineCount);
  if (run.typed == text.size()) return {false, start.line, run.lastLineChanged};

  // Typed again from the start, only as far as the last whole word: every
  // character of that stretch went in before, so none is refused now.
  buffer = original;
  cursor = start;
  run = typeRun(buffer, text.substr(0, lastWholeWordEnd(text, run.typed)), cursor, insertMode,
                width, lineCount);
  return {true, start.line, run.lastLineChanged};
}

}  // namespace korvelin
