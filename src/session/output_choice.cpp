/*
 * Turns a finished appraisal into output. chooseOutput asks for an ASCII file or the printer. Both
 * paths first save the report file through writeReportFile, call reportWritten and tell about
 * unwritten copies. The printer path then waits for a key, and printSavedReport hands
 * printReportJob the set-up codes with the printer-form report, plus the PDF if one was made. A
 * failure that printReportJob returns is shown, and the session goes on.
 */
#include "session/output_choice.h"

#include <string>
#include <variant>

#include "console/line_entry.h"
#include "files/printer.h"
#include "files/report.h"
#include "files/report_printing.h"
#include "session/answer_rules.h"
#include "session/console_wait.h"
#include "session/initials_prompt.h"

namespace korvelin {

namespace {

// The report is already safe in its file, so a printing failure costs only
// the printout: say so and let the session go on.
void showPrintFailure(Console& console, const PrintFailure& failure, const std::string& fileName) {
  console.clearScreen();
  console.moveCursor(10, 5);
  // A long reason wraps below rather than moving the whole line down.
  console.write("Printing failed: ");
  console.writeContinued(failure.reason);
  console.writeLine("");
  console.writeLine("");
  console.write("    ");
  console.writeLine("The report is saved in " + fileName + ".");
  console.writeLine("");
  console.write("    ");
  console.writeLine("Press any key to continue.");
  console.waitKey();
}

}  // namespace

void chooseOutput(Console& console, Appraisal& appraisal,
                  const std::function<void()>& reportWritten,
                  const ReportFailureNote& failureNote) {
  console.clearScreen();
  console.moveCursor(2, 5);
  console.writeLine("The evaluation is ready to be printed.  It can be routed");
  console.moveCursor(3, 5);
  console.writeLine("to your printer or to an ASCII file for further editing.");
  console.moveCursor(6, 5);
  console.writeLine("Please choose:");
  console.moveCursor(8, 22);
  console.writeLine("(A) - ASCII file");
  console.moveCursor(10, 22);
  console.writeLine("(P) - Printer");
  console.moveCursor(12, 5);
  console.writeLine("Choice ");
  console.moveCursor(12, 14);
  // Only the answer's last letter counts, so "AP" prints, while "PA" or an empty answer saves to
  // the file only.
  if (lastLetter(enterLine(console)) == 'P') {
    printReport(console, appraisal, reportWritten, failureNote);
  } else {
    const SavedReport saved = writeReportFile(console, appraisal, failureNote);
    // reportWritten runs as soon as the file exists, before anything that waits on the user.
    if (reportWritten) reportWritten();
    tellCopiesNotWritten(console, saved);
  }
}

void printReport(Console& console, Appraisal& appraisal, const std::function<void()>& reportWritten,
                 const ReportFailureNote& failureNote) {
  const SavedReport saved = writeReportFile(console, appraisal, failureNote);
  if (reportWritten) reportWritten();
  tellCopiesNotWritten(console, saved);
  console.clearScreen();
  console.moveCursor(10, 5);
  console.writeLine("Please make sure the printer is on and ready!");
  console.moveCursor(12, 5);
  console.writeLine("Press any key to start printing.");
  console.waitKey();
  printSavedReport(console, appraisal, saved);
}

void printSavedReport(Console& console, const Appraisal& appraisal, const SavedReport& saved) {
  ReportSink sink = ReportSink::printer();
  writeReport(appraisal, sink, "");
  std::string rawStream(printerSetupCodes(appraisal.printerType));
  rawStream += sink.bytes();
  // saved.pdf holds either the PDF string or a PdfFailure. Without a PDF, an empty string goes to
  // printReportJob.
  const std::string* pdf = std::get_if<std::string>(&saved.pdf);
  // F2 and the signals act while CUPS is asked and lp runs; a job once
  // given to lp is left to finish.
  const PrintedReport printed =
      printReportJob(rawStream, pdf != nullptr ? *pdf : std::string(), waitThroughConsole(console));
  if (!printed.failure) return;
  PrintFailure failure = *printed.failure;
  // The PDF's failure reason is added only for a queue with a driver, since only that kind takes
  // the PDF. The result reads "printing reason: PDF reason".
  if (const auto* noPdf = std::get_if<PdfFailure>(&saved.pdf);
      noPdf != nullptr && printed.queue.kind == QueueKind::Driver) {
    failure.reason += ": " + noPdf->reason;
  }
  // The saved file's name is shown so the user knows the report outlived the failed printing.
  showPrintFailure(console, failure, saved.fileName);
}

}  // namespace korvelin
