#pragma once
// The small full-screen editor in which the two comment sections are typed:
// up to 15 lines of 69 characters inside a frame, word wrap in insert mode,
// ended with Esc.

#include <string_view>

#include "console/console.h"
#include "console/key.h"
#include "editor/reflow.h"
#include "record/appraisal.h"

namespace korvelin {

enum class CommentSection { Improvement = 1, Strengths = 2 };

// The corners of the frame drawn around the editor, rows and columns from 1.
// The text lies inside it with a blank margin column on each side.
struct EditorFrame {
  int top;
  int left;
  int bottom;
  int right;
};

// What the editor shows: its lines, the cursor and the mode. Enough to start
// it again exactly where it stood.
struct EditorState {
  LineBuffer lines;
  TextCursor cursor{};
  bool insertMode = true;
};

// Waits for the editor's keys in its place, seeing what the editor shows
// before each one, so typing can be kept safe while the user pauses.
class EditorWatcher {
 public:
  virtual ~EditorWatcher() = default;
  // Waits for the next key and returns it, as Console::waitKey does.
  // `state` is valid only during the call.
  virtual KeyText nextKey(Console& console, const EditorState& state) = 0;
};

// The list of the appraisal that receives a section's lines.
CommentList& commentListFor(Appraisal& appraisal, CommentSection section);

// What one call of the editor works on. Held for the call only; the
// caller's buffer, resume state and watcher must outlive it.
struct EditRequest {
  // Whose list receives the lines.
  CommentSection section;
  // Word-wrapped into the lines of `buffer` when the call starts.
  std::string_view text = {};
  EditorFrame frame;
  // The working lines; both sections of an appraisal may share them.
  LineBuffer& buffer;
  // The lines, cursor and mode to start with instead of the text; none: the text.
  const EditorState* resume = nullptr;
  // Waits for the keys in the editor's place; none: the console's own waitKey.
  EditorWatcher* watcher = nullptr;
};

// Lets the user edit the request's text (word-wrapped into the lines of its
// buffer first) inside its frame until Esc. Then slots 1-15 of the section's
// list hold the 15 lines, each exactly 69 characters, and its count is the
// number of the cursor's line or of the last line holding text, whichever is
// larger, so no typed line is left out. The cursor goes back where it was
// when the call began, visible. A paste (see console/paste.h) is typed as one
// block: one re-wrap, one frame, up to its last whole word that fits.
// Nothing typed is ever dropped without the 999 Hz tone: a key or join that
// would push text past the last line is refused whole. Draws in the colours
// the caller set. Throws std::invalid_argument when the frame leaves no room
// for text.
void edit(Console& console, Appraisal& appraisal, const EditRequest& request);

}  // namespace korvelin
