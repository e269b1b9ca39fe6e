#pragma once
// KORVELIN.SAV in the working directory: saved whole or not at all, read
// with bounds, and never deleted when it cannot be read, only moved aside.

#include <optional>
#include <string>
#include <system_error>

#include "files/move_aside.h"
#include "session/recovery_record.h"

namespace korvelin {

enum class RecoveryFound {
  None,        // there is no recovery file
  Readable,    // a file of this version, whole and consistent
  Unreadable,  // damaged, truncated, of another version, too long, or not a regular file
};

struct RecoveryLoad {
  RecoveryFound found = RecoveryFound::None;
  std::optional<SavedAppraisal> saved;  // when Readable
};

// Looks for the recovery file and reads it. A symbolic link, a directory
// or a device under the name counts as Unreadable; nothing is followed or
// waited for.
RecoveryLoad loadRecoveryFile();

// Replaces the recovery file with `saved`, readable and writable by the
// owner alone (it holds a social security number). The system error, or
// none.
std::error_code saveRecoveryFile(const SavedAppraisal& saved);

// Removes the recovery file; a file that is already gone is no error.
std::error_code removeRecoveryFile();

// Moves the recovery file to KORVELIN.SAV.bad, or KORVELIN.SAV.bad2 and on
// when that name is taken: no earlier file is ever replaced.
MovedAside moveRecoveryFileAside();

// The local time now.
SavedAt localTimeNow();

}  // namespace korvelin
