#pragma once
// The report file: named after the employee's initials with ".prn", in the
// working directory, replaced whole or not at all.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "files/file_placement.h"

namespace korvelin {

// The field of a typed answer: leading spaces and tabs skipped; a quoted
// field is the text inside the quotes and may be followed only by spaces or
// tabs; otherwise the rest without trailing spaces, which must hold no
// comma. None when the answer is refused.
std::optional<std::string> initialsField(std::string_view answer);

// Whether the initials make a file name in the working directory and
// nowhere else: not empty, not "." or "..", no "/" and no NUL, and
// initials + ".prn" no longer than `longestName`.
bool usableInitials(std::string_view initials, std::size_t longestName);

// The longest file name the working directory allows.
std::size_t longestFileName();

// initials + ".prn".
std::string reportFileName(std::string_view initials);

// Saves exactly `bytes` as `fileName` in the working directory, readable and
// writable by the owner only, provided the name still holds `expected`
// (nothing, or the earlier file the user agreed to replace); see placeFile.
// The bytes go to a temporary file first, so a failure leaves any earlier
// file of that name as it was and no partial file behind.
PlacementResult saveReportFile(const std::string& fileName, std::string_view bytes,
                               const std::optional<FileIdentity>& expected);

}  // namespace korvelin
