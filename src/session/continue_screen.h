#pragma once
// The screen at start-up that offers to continue an appraisal kept in the
// recovery file, or says that the file there cannot be read.

#include <optional>

#include "console/console.h"
#include "session/recovery_record.h"

namespace korvelin {

struct RecoveryOffer {
  // The appraisal the user chose to continue.
  std::optional<SavedAppraisal> saved;
  // Whether this appraisal may write the recovery file: not while a file
  // the user kept for later, or one that could not be moved aside, is there.
  bool mayKeep = true;
};

// Looks for the recovery file. None: returns at once, drawing nothing.
// A readable file: names the employee and when it was saved and asks
// whether to continue it; on N asks once more before deleting it, and a
// second N keeps it for next time. A file that cannot be read is moved
// aside (never deleted) and the user is told so, until a key. Leaves the
// screen cleared in light green on black with the cursor hidden.
RecoveryOffer offerSavedAppraisal(Console& console);

// Where an appraisal stopped, in words: "field 5 of the vital statistics".
std::string placeOf(const Progress& progress);

}  // namespace korvelin
