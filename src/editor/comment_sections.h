#pragma once
// The comment stage: the user types the areas needing improvement, then the
// strengths, each in the comment editor, and sees both listed for a moment.

#include "console/console.h"
#include "session/appraisal.h"

namespace korvelin {

// Shows the improvement screen and then the strengths screen, each starting
// empty, fills both comment lists and their counts, and ends with the
// listing on screen.
void collectComments(Console& console, Appraisal& appraisal);

// Clears the screen and lists both sections' counted lines, then waits a
// second; a key ends the wait early and is left for the next stage to read.
void showCommentListing(Console& console, const Appraisal& appraisal);

}  // namespace korvelin
