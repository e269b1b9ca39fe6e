#pragma once
// The initials prompt and the saving of the report under the name it gives:
// the screens around the report file.

#include <cstddef>
#include <functional>
#include <string>

#include "console/console.h"
#include "files/report_pdf.h"
#include "record/appraisal.h"
#include "session/report_saving.h"

namespace korvelin {

// The answer to the initials prompt holds at most this many characters.
inline constexpr std::size_t kInitialsAnswerLimit = 255;

// Writes "What are the initials of the employee ? " at the cursor and reads
// the answer with a line entry by rules of its own (printable characters
// only, up to the limit above, refusals beep), until it gives initials that
// make a usable file name; a refused answer shows "Redo from start" and the
// prompt again below. Throws QuitRequested on F2.
std::string askInitials(Console& console);

// A line for below the reason a report could not be saved, asked for at
// each failure: what becomes of the appraisal if the user leaves now.
using ReportFailureNote = std::function<std::string()>;

// Asks for the initials on a cleared screen and saves the report as
// INITIALS.prn, with its PDF and text copies beside it (saveReportAs). A
// file under any of the three names is replaced only when the user agrees
// (agreesToReplace); otherwise the initials are asked again. When the report
// file cannot be saved the reason is shown, with `failureNote`'s line at row
// 15 when given, a key is awaited and the initials are asked again. Returns
// what was saved; copies that were not written are left for the caller to
// tell (tellCopiesNotWritten), once it has done what the written report file
// calls for.
SavedReport writeReportFile(Console& console, const Appraisal& appraisal,
                            const ReportFailureNote& failureNote = {},
                            const ReportPdfMaker& makePdf = programReportPdf);

}  // namespace korvelin
