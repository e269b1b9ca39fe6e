#pragma once
// The comment stage: the user types the areas needing improvement, then the
// strengths, each in the comment editor, and sees both listed for a moment.

#include <functional>

#include "console/console.h"
#include "editor/comment_editor.h"
#include "record/appraisal.h"

namespace korvelin {

// Where the comment stage begins, and who is told of its progress.
struct CommentProgress {
  // Strengths goes on with an appraisal whose improvement section ended.
  CommentSection firstSection = CommentSection::Improvement;
  // The first section's editor as it was left, instead of empty.
  const EditorState* resume = nullptr;
  // Passed to the editor for both sections.
  EditorWatcher* watcher = nullptr;
  // Told each section as it ends, its list and count filled (the strengths
  // section once its listing shows).
  std::function<void(CommentSection)> sectionEnded;
};

// Shows the improvement screen and then the strengths screen, each starting
// empty, fills both comment lists and their counts, and ends with the
// listing on screen.
void collectComments(Console& console, Appraisal& appraisal, const CommentProgress& progress = {});

// Clears the screen and lists both sections' counted lines, then waits a
// second; a key ends the wait early and is left for the next stage to read.
// `listed` is told once the listing is on screen, before the wait.
void showCommentListing(Console& console, const Appraisal& appraisal,
                        const std::function<void()>& listed = {});

}  // namespace korvelin
