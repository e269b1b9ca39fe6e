#include "session/output_choice.h"

#include <string>

#include "console/line_entry.h"
#include "files/printer.h"
#include "files/report.h"
#include "session/answer_rules.h"
#include "session/initials_prompt.h"

namespace korvelin {

namespace {

// The report is already safe in its file, so a printing failure costs only
// the printout: say so and let the session go on.
void showPrintFailure(Console& console, const PrintFailure& failure, const std::string& fileName) {
  console.clearScreen();
  console.moveCursor(10, 5);
  console.writeLine("Printing failed: " + failure.reason);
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
  if (lastLetter(enterLine(console)) == 'P') {
    printReport(console, appraisal, reportWritten, failureNote);
  } else {
    writeReportFile(console, appraisal, failureNote);
    if (reportWritten) reportWritten();
  }
}

void printReport(Console& console, Appraisal& appraisal, const std::function<void()>& reportWritten,
                 const ReportFailureNote& failureNote) {
  const std::string fileName = writeReportFile(console, appraisal, failureNote);
  if (reportWritten) reportWritten();
  console.clearScreen();
  console.moveCursor(10, 5);
  console.writeLine("Please make sure the printer is on and ready!");
  console.moveCursor(12, 5);
  console.writeLine("Press any key to start printing.");
  console.waitKey();

  ReportSink sink = ReportSink::printer();
  writeReport(appraisal, sink, "");
  std::string job(printerSetupCodes(appraisal.printerType));
  job += sink.bytes();
  // F2 and the signals act while lp runs; the job is left to finish.
  const auto wait = [&console](std::span<pollfd> watched, int timeoutMillis) {
    std::optional<Millis> timeout;
    if (timeoutMillis >= 0) timeout = timeoutMillis;
    console.waitUntilReady(watched, timeout);
  };
  if (const auto failure = Printer{}.print(job, wait)) showPrintFailure(console, *failure, fileName);
}

}  // namespace korvelin
