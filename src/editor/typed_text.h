#pragma once
// A run of text typed into the comment editor at once (a paste): the same
// lines and cursor as typing its characters one by one, worked out on the
// buffer alone so the editor re-wraps and draws once.

#include <string>
#include <string_view>

#include "editor/reflow.h"

namespace korvelin {

// The characters of a paste as the editor takes them. A line end (CR, LF or
// both) and a Tab separate words, so each becomes a space; every other
// control character is left out, never acted on as a key.
std::string editorTextOf(std::string_view pasted);

struct TypedTextOutcome {
  // Not all of the text fitted: it was typed up to the end of its last whole
  // word that fitted (perhaps none), and the rest was refused.
  bool cut = false;
  // The lines from `firstLineChanged` to `lastLineChanged` may have changed;
  // none changed when last is below first.
  int firstLineChanged = 0;
  int lastLineChanged = -1;
};

// Types `text` at `cursor` as the editor types characters: inserted with
// re-wrap in insert mode, over the characters in place in overwrite mode
// (past the end of a line on at the start of the next). Text that would go
// past the last line is refused at the last word boundary before it.
TypedTextOutcome typeText(LineBuffer& buffer, std::string_view text, TextCursor& cursor,
                          bool insertMode, int width, int lineCount);

}  // namespace korvelin
