#pragma once
// The program's main routine: the fixed order of the stages of one
// appraisal, restart for another person, and every way the program ends.

#include <string>
#include <vector>

#include "console/console.h"

namespace korvelin {

// How the session ended, for the entry point to carry out once the terminal
// is given back.
struct SessionEnd {
  int exitStatus = 0;
  // One line for standard error when the program ends on a failure.
  std::string errorLine;
  // Lines the user must still read after the terminal is restored (they were
  // on the program's screen when it ended).
  std::vector<std::string> linesToKeep;
};

// Runs appraisals until the user leaves, F2 is pressed or a failure ends the
// program. Restores nothing itself: the caller owns the terminal.
SessionEnd runSession(Console& console);

}  // namespace korvelin
