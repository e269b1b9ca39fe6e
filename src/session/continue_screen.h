#pragma once
// The screens at start-up that offer to continue the appraisals kept in
// recovery files, or say that a file there cannot be read.

#include <optional>
#include <string>
#include <system_error>

#include "console/console.h"
#include "session/recovery_file.h"
#include "session/recovery_record.h"

namespace korvelin {

struct RecoveryOffer {
  // The appraisal the user chose to continue, and its file, now this copy's.
  std::optional<SavedAppraisal> saved;
  ClaimedRecoveryFile file;
};

// Looks for the recovery files of this user that no running copy holds.
// None: returns at once, drawing nothing. Each readable one in turn: names
// the employee, says when it was saved and where it stopped, and asks
// whether to continue it; Y ends the offers. On N asks once more before
// deleting it (a deletion that fails is told); a second N keeps it for next
// time. A file that cannot be read is moved aside (never deleted) and the
// user is told so, until a key. Leaves the screen cleared in light green on
// black with the cursor hidden.
RecoveryOffer offerSavedAppraisals(Console& console);

// Tells that the kept appraisal in `fileName` could not be removed, and
// why, until a key: it will be offered again.
void tellNotRemoved(Console& console, const std::string& fileName, const std::error_code& error);

// Where an appraisal stopped, in words: "field 5 of the vital statistics".
std::string placeOf(const Progress& progress);

}  // namespace korvelin
