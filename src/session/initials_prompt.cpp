#include "session/initials_prompt.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "console/paste.h"
#include "files/report.h"
#include "files/report_file.h"

namespace korvelin {

namespace {

// A paste into the initials prompt: typed text up to its first line end,
// which is not Enter; control characters are left out. One beep when it
// does not fit.
void takePastedInitials(Console& console, std::string_view pasted, std::string& answer) {
  for (char c : pasted) {
    const auto code = static_cast<unsigned char>(c);
    if (code == '\r') return;
    if (code < 32) continue;
    if (answer.size() >= kInitialsAnswerLimit) {
      console.beep();
      return;
    }
    answer += c;
    console.write(std::string(1, c));
  }
}

// The line input of the initials prompt: printable keys are echoed and
// kept, Backspace takes back the last one, Enter ends the line. Anything
// else, and a key beyond the length limit, only beeps.
std::string readInitialsLine(Console& console) {
  std::string answer;
  for (;;) {
    const KeyText key = console.waitKey();
    if (isPaste(key)) {
      takePastedInitials(console, pastedText(key), answer);
      continue;
    }
    const bool ordinary = key.size() == 1;
    const auto code = ordinary ? static_cast<unsigned char>(key[0]) : 0;
    if (ordinary && code == '\r') {
      console.writeLine("");
      return answer;
    }
    if (ordinary && code == '\b') {
      if (answer.empty()) {
        console.beep();
        continue;
      }
      answer.pop_back();
      // Separate writes, so that the blank lands on the right cell also
      // when the cursor stands past the right edge or in column 1.
      console.write("\x1d");
      console.write(" ");
      console.write("\x1d");
      continue;
    }
    if (!ordinary || code < 32 || answer.size() >= kInitialsAnswerLimit) {
      console.beep();
      continue;
    }
    answer += key;
    console.write(key);
  }
}

// Tells the user why the report could not be saved and waits for a key.
void showSaveFailure(Console& console, const std::string& fileName, const std::error_code& error) {
  console.clearScreen();
  console.moveCursor(10, 5);
  console.writeLine("The report could not be saved in " + fileName + ":");
  console.write("    ");
  console.writeLine(error.message());
  console.writeLine("");
  console.write("    ");
  console.writeLine("Press any key to type the initials again.");
  console.waitKey();
}

}  // namespace

std::string askInitials(Console& console) {
  for (;;) {
    console.write("What are the initials of the employee ");
    console.write("? ");
    const std::string answer = readInitialsLine(console);
    const std::optional<std::string> field = initialsField(answer);
    if (field && usableInitials(*field, longestFileName())) return *field;
    console.writeLine("");
    console.writeLine("Redo from start");
  }
}

SavedReport writeReportFile(Console& console, const Appraisal& appraisal,
                            const ReportPdfMaker& makePdf) {
  ReportSink sink = ReportSink::file();
  writeReport(appraisal, sink, " ");
  ReportToSave report{sink.bytes(), makePdf, std::nullopt};
  for (;;) {
    console.clearScreen();
    console.moveCursor(10, 5);
    const std::string fileName = reportFileName(askInitials(console));
    SaveAttempt attempt = saveReportAs(console, fileName, report);
    if (attempt.outcome == SaveOutcome::Saved) return std::move(attempt.saved);
    if (attempt.outcome == SaveOutcome::Failed) showSaveFailure(console, fileName, attempt.error);
  }
}

}  // namespace korvelin
