#pragma once
// The report file: named after the employee's initials with ".prn", in the
// working directory, replaced whole or not at all.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "console/console.h"
#include "files/file_placement.h"
#include "record/appraisal.h"

namespace korvelin {

// The answer to the initials prompt holds at most this many characters.
inline constexpr std::size_t kInitialsAnswerLimit = 255;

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

// Writes "What are the initials of the employee ? " at the cursor and reads
// the answer with its own line input, until it gives initials that make a
// usable file name in the locale's character set; a refused answer shows
// "Redo from start" and the prompt again below. Throws QuitRequested on F2.
std::string askInitials(Console& console);

// Saves exactly `bytes` as `fileName` in the working directory, readable and
// writable by the owner only, provided the name still holds `expected`
// (nothing, or the earlier file the user agreed to replace); see placeFile.
// The bytes go to a temporary file first, so a failure leaves any earlier
// file of that name as it was and no partial file behind.
PlacementResult saveReportFile(const std::string& fileName, std::string_view bytes,
                               const std::optional<FileIdentity>& expected);

// Asks for the initials on a cleared screen and saves the report as
// INITIALS.prn, the name written in the locale's character set as the screen
// shows it (localFileName). A file of that name already there is replaced
// only when the user agrees (agreesToReplace); otherwise the initials are
// asked again. When the file cannot be saved the reason is shown, a key is
// awaited and the initials are asked again. Returns the file name as typed
// (code page 437), for the screen.
std::string writeReportFile(Console& console, const Appraisal& appraisal);

}  // namespace korvelin
