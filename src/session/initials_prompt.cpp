#include "session/initials_prompt.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "console/line_entry.h"
#include "console/locale_codec.h"
#include "files/local_file_name.h"
#include "files/report.h"
#include "files/report_file.h"

namespace korvelin {

namespace {

// The initials become a file name, so only printable characters go in, up
// to the answer's limit, and only Enter ends the line. Where the prompts'
// field acts on a key (a control or extended key, a key past the limit,
// Backspace on an empty answer), this one only beeps; a paste stops with
// one beep where it does not fit.
constexpr LineEntryRules kInitialsRules{.lengthLimit = kInitialsAnswerLimit,
                                        .atLimit = AtLengthLimit::Beeps,
                                        .keys = KeysTaken::PrintableOnly,
                                        .backspaceOnEmpty = BackspaceOnEmpty::Beeps};

// Tells the user why the report could not be saved, and the note below,
// and waits for a key.
void showSaveFailure(Console& console, const std::string& fileName, const std::error_code& error,
                     const ReportFailureNote& failureNote) {
  console.clearScreen();
  console.moveCursor(10, 5);
  console.writeLine("The report could not be saved in " + fileName + ":");
  console.write("    ");
  console.writeLine(error.message());
  console.writeLine("");
  console.write("    ");
  console.writeLine("Press any key to type the initials again.");
  if (failureNote) {
    console.moveCursor(15, 5);
    console.writeLine(failureNote());
  }
  console.waitKey();
}

}  // namespace

std::string askInitials(Console& console) {
  for (;;) {
    console.write("What are the initials of the employee ");
    console.write("? ");
    const std::string answer = enterLine(console, kInitialsRules);
    // Only Enter ends this line, and the answer ends its row with it.
    console.writeLine("");
    const std::optional<std::string> field = initialsField(answer);
    // Judged as the name the file gets in the locale's character set.
    if (field && usableInitials(localFileName(*field, LocaleCodec()), longestFileName())) {
      return *field;
    }
    console.writeLine("");
    console.writeLine("Redo from start");
  }
}

SavedReport writeReportFile(Console& console, const Appraisal& appraisal,
                            const ReportFailureNote& failureNote, const ReportPdfMaker& makePdf) {
  ReportSink sink = ReportSink::file();
  writeReport(appraisal, sink, " ");
  ReportToSave report{sink.bytes(), makePdf, std::nullopt};
  for (;;) {
    console.clearScreen();
    console.moveCursor(10, 5);
    const std::string fileName = reportFileName(askInitials(console));
    SaveAttempt attempt = saveReportAs(console, fileName, report);
    if (attempt.outcome == SaveOutcome::Saved) return std::move(attempt.saved);
    if (attempt.outcome == SaveOutcome::Failed) {
      showSaveFailure(console, fileName, attempt.error, failureNote);
    }
  }
}

}  // namespace korvelin
