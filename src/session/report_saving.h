#pragma once
// Saving the report under the name the initials give, with its two copies
// beside it: XY.prn, the report file, and XY.pdf and XY.txt, made from the
// same bytes. To the user the three are one name: one question covers them
// before anything is replaced, and a copy that cannot be written is told
// but never costs the report.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "console/console.h"
#include "files/child_result.h"
#include "files/pdf_module_loader.h"

namespace korvelin {

// Makes the PDF of a report's bytes; the program waits through `wait`
// meanwhile. The program's own is programReportPdf (files/report_pdf.h).
using ReportPdfMaker = std::function<std::variant<std::string, PdfFailure>(
    std::string_view reportBytes, const ChildWait& wait)>;

// A copy that was not written, and why, in words for the screen.
struct CopyNotWritten {
  std::string fileName;
  std::string reason;
  bool earlierKept = false;  // another file still stands under the name
};

// What saving the report came to: the report file is written; its PDF (for
// a printer that takes documents, whether or not XY.pdf could be written)
// or why there is none; the copies that were not written.
struct SavedReport {
  std::string fileName;
  std::variant<std::string, PdfFailure> pdf;
  std::vector<CopyNotWritten> copiesNotWritten;
};

// The report file's bytes, and its PDF once made: the PDF is made at the
// first attempt to save, and only once however often the initials are
// asked again.
struct ReportToSave {
  std::string bytes;
  ReportPdfMaker makePdf;
  std::optional<std::variant<std::string, PdfFailure>> pdf;
};

enum class SaveOutcome {
  Saved,     // the report file is written; `saved` says what became of the copies
  Declined,  // the user would not replace what stands under the name
  Failed,    // the report file could not be written; `error` says why
};

struct SaveAttempt {
  SaveOutcome outcome = SaveOutcome::Failed;
  std::error_code error;
  SavedReport saved;
};

// Saves `report` as `fileName` (XY.prn) with XY.pdf and XY.txt beside it,
// each through placeFile, so each replaces only what the user saw under
// its name. When any of the three names is taken, the question (see
// agreesToReplace) names the first of XY.prn, XY.pdf, XY.txt that is, and
// yes replaces all three. The names are looked at again after each answer,
// and a change meanwhile is asked about anew. The PDF is made (once) before
// anything is written, so F2 while it is made writes nothing. The copies are
// written only after the report file; a copy that cannot be written (no
// PDF, a write that fails, its name taken meanwhile) is listed in the result
// and never undoes the report file. Throws QuitRequested on F2.
SaveAttempt saveReportAs(Console& console, const std::string& fileName, ReportToSave& report);

// Below what the screen shows (the initials prompt and any question): each
// copy that was not written with its reason, where the report is saved,
// and a key awaited. Nothing when every copy was written.
void tellCopiesNotWritten(Console& console, const SavedReport& saved);

}  // namespace korvelin
