#pragma once
// The notice at start-up that the working folder cannot be written: the
// appraisal would then be kept nowhere and its report could not be saved.

#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace korvelin {

// Whether this process may create files in the working folder (its user's
// rights and a read-only mount both count; nothing is created to find out).
bool workingFolderWritable();

// When the working folder cannot be written, says so in one sentence that
// names it, and waits for a key: any key goes on, F2 ends the program as
// anywhere. Otherwise draws nothing. Leaves the screen cleared in light
// green on black with the cursor hidden.
void tellIfFolderCannotBeWritten(Console& console);

}  // namespace korvelin
