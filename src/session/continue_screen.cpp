/*
 * Runs the start-up offers for the recovery files that claimRecoveryFiles returns, one at a time.
 * An unreadable file is moved aside and the user is told. A readable one is described and offered
 * for continuing. A declined one is removed after a second question, or released. The first file
 * the user continues is moved into the returned RecoveryOffer, and the loop stops there.
 */
#include "session/continue_screen.h"

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "console/furniture.h"
#include "console/line_entry.h"
#include "console/palette.h"
#include "files/date_line.h"
#include "session/answer_rules.h"
#include "session/recovery_file.h"
#include "session/recovery_format.h"

namespace korvelin {

namespace {

// "December 12, 2026 at 20:45", in the form of the screens' date line.
std::string whenSaved(const SavedAt& at) {
  // Builds the zero-padded month-day-year text that dateLineFor takes, then appends the HH:MM
  // time.
  char date[16];
  std::snprintf(date, sizeof date, "%02d-%02d-%04d", at.month, at.day, at.year);
  char time[16];
  std::snprintf(time, sizeof time, "%02d:%02d", at.hour, at.minute);
  return dateLineFor(date) + " at " + time;
}

// Asks at (row, 45) until the answer is Y or N in either case.
bool askYesNo(Console& console, int row, std::string_view question) {
  for (;;) {
    console.moveCursor(row, 5);
    console.writeLine(question);
    console.moveCursor(row, 45, true);
    // Any answer that wholeAnswer does not reduce to exactly Y or N, the empty one included, is
    // blanked and asked again.
    const std::string answer = wholeAnswer(enterLine(console));
    if (answer == "Y") return true;
    if (answer == "N") return false;
    // Inside the box, whose sides stay.
    console.moveCursor(row, 5);
    console.writeLine(std::string(74, ' '));
  }
}

bool offerToContinue(Console& console, const SavedAppraisal& saved) {
  drawScreenBox(console, 3, 14);
  console.moveCursor(5, 5);
  console.writeLine("An appraisal that was not finished has been kept.");
  console.moveCursor(7, 5);
  // An appraisal saved before any name was typed gets its own line instead of an empty
  // "Employee:".
  if (saved.appraisal.employeeName.empty()) {
    console.writeLine("No employee name was typed yet.");
  } else {
    console.write("Employee: ");
    console.writeLine(saved.appraisal.employeeName);
  }
  console.moveCursor(9, 5);
  console.writeLine("Saved on " + whenSaved(saved.savedAt) + ".");
  console.moveCursor(10, 5);
  console.writeLine("It stopped at " + placeOf(saved.progress) + ".");
  if (askYesNo(console, 12, "Do you want to continue it? (Y/N)")) return true;
  return false;
}

// After N to continuing: true when the user confirms the deletion.
bool confirmDeletion(Console& console) {
  // Writes into the box that is still drawn from the continue question: the hint on row 15, the
  // question on row 14.
  console.moveCursor(15, 5);
  console.writeLine("N keeps it for next time.");
  return askYesNo(console, 14, "Delete the kept appraisal? (Y/N)");
}

// A box of lines from row 7, every other row, then a key.
void tellUntilAKey(Console& console, const std::vector<std::string>& lines) {
  drawScreenBox(console, 5, 8);
  // Lines go on rows 7, 9 and 11, so three lines fit above the key prompt on row 13.
  int row = 7;
  for (const std::string& line : lines) {
    console.moveCursor(row, 5);
    console.writeLine(line);
    row += 2;
  }
  console.moveCursor(13, 40);
  console.setColor(kBlinkingLightBlue);
  console.writeLine(" Please press any key to continue.");
  console.setColor(kText);
  console.waitKey();
}

void tellUnreadable(Console& console, const std::string& fileName, const MovedAside& moved) {
  // The middle line depends on moveAside: its error message when the move failed, otherwise the
  // name the file now has.
  tellUntilAKey(console,
                {"The kept appraisal in " + fileName + " cannot be read.",
                 moved.error ? "It could not be moved aside: " + moved.error.message() + "."
                             : "It has been moved to " + moved.name + ".",
                 "A new appraisal begins."});
}

}  // namespace

void tellNotRemoved(Console& console, const std::string& fileName, const std::error_code& error) {
  console.setColor(kText);
  tellUntilAKey(console, {"The kept appraisal in " + fileName + " could not be removed:",
                          error.message() + ".", "It will be offered again at the next start."});
}

// Only VitalStatistics and AreaPass use progress.position; position 5 in AreaPass gives "area 5 of
// the evaluation". A stage not listed gives an empty string.
std::string placeOf(const Progress& progress) {
  switch (progress.stage) {
    case Stage::VitalStatistics:
      return "field " + std::to_string(progress.position) + " of the vital statistics";
    case Stage::Correction:
      return "the correction of the vital statistics";
    case Stage::AreaPass:
      return "area " + std::to_string(progress.position) + " of the evaluation";
    case Stage::Summary:
      return "the summary";
    case Stage::Improvement:
      return "the comments on areas needing improvement";
    case Stage::Strengths:
      return "the comments on strengths";
    case Stage::Output:
      return "the choice of output";
  }
  return {};
}

RecoveryOffer offerSavedAppraisals(Console& console) {
  std::vector<FoundRecoveryFile> found = claimRecoveryFiles();
  // With no files nothing is drawn, and the screen is not reset as it is at the end below.
  if (found.empty()) return {};
  RecoveryOffer offer;
  console.setColor(kText);
  for (FoundRecoveryFile& kept : found) {
    const std::string name = kept.file.name();
    if (!kept.saved) {
      tellUnreadable(console, name, kept.file.moveAside());
    } else if (offerToContinue(console, *kept.saved)) {
      offer.saved = std::move(kept.saved);
      offer.file = std::move(kept.file);
      break;
    } else if (confirmDeletion(console)) {
      // A failed removal is told, and the loop goes on to the next file.
      if (const std::error_code error = kept.file.remove()) tellNotRemoved(console, name, error);
    } else {
      // The second N: the file is released rather than removed, which keeps it for next time.
      kept.file.release();
    }
  }
  // The cleared screen, the ordinary colours and the hidden cursor are set however the loop ended.
  console.clearScreen();
  console.setColor(kText);
  console.setCursorVisible(false);
  return offer;
}

}  // namespace korvelin
