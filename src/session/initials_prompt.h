#pragma once
// The initials prompt and the saving of the report under the name it gives:
// the screens around the report file.

#include <cstddef>
#include <string>

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// The answer to the initials prompt holds at most this many characters.
inline constexpr std::size_t kInitialsAnswerLimit = 255;

// Writes "What are the initials of the employee ? " at the cursor and reads
// the answer with a line entry by rules of its own (printable characters
// only, up to the limit above, refusals beep), until it gives initials that
// make a usable file name; a refused answer shows "Redo from start" and the
// prompt again below. Throws QuitRequested on F2.
std::string askInitials(Console& console);

// Asks for the initials on a cleared screen and saves the report as
// INITIALS.prn. A file of that name already there is replaced only when the
// user agrees (agreesToReplace); otherwise the initials are asked again.
// When the file cannot be saved the reason is shown, a key is awaited and
// the initials are asked again. Returns the file name written.
std::string writeReportFile(Console& console, const Appraisal& appraisal);

}  // namespace korvelin
