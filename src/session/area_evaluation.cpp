/*
 * Runs the rating pass over the sixteen performance areas. evaluateAreas draws the header once,
 * then for each area from firstArea on shows its description, asks the attendance counts first
 * when the area is 6, and asks for a rating until askRating returns one. A rating reaches the
 * record only through the store callback, which calls rateArea and then tells areaRated, so a
 * caller can keep its progress area by area. askCount asks again after any answer that does not
 * start with a digit or does not fit a 16-bit count.
 */
#include "session/area_evaluation.h"

#include <optional>
#include <string>
#include <string_view>

#include "console/furniture.h"
#include "console/line_entry.h"
#include "console/palette.h"
#include "session/area_description.h"
#include "session/validation_messages.h"

namespace korvelin {

namespace {

// Lists the five ratings from row 7 down, E first, one row each, under the heading centred on row
// 2.
void drawEvaluationHeader(Console& console, const Appraisal& appraisal) {
  console.clearScreen();
  drawScreenBox(console, 1, 11);
  const std::string heading =
      "Evaluation of " + appraisal.employeeName + " at " + appraisal.dateLine;
  console.moveCursor(2, 3);
  writeCentringSpaces(console, heading);
  console.writeLine(heading);
  console.moveCursor(4, 5);
  console.writeLine("The various areas will be presented one at a time.");
  console.moveCursor(5, 5);
  console.writeLine("Please assign one of the following evaluations.");
  int row = 7;
  for (const Rating& rating : kRatingScale) {
    console.moveCursor(row++, 10);
    console.writeLine(std::string("(") + rating.letter + ") " + longLabel(rating));
  }
}

// Only an ASCII digit in the first place counts, so " 3" and "+3" are refused here even though
// numericValue would read them.
bool startsWithDigit(std::string_view text) {
  return !text.empty() && text.front() >= '0' && text.front() <= '9';
}

// Where one count question sits on row 15 and how much its answer's tail is
// blanked with.
struct CountQuestion {
  int blankColumn;  // 12 spaces from here clear an earlier answer
  int captionColumn;
  std::string_view caption;
  int answerColumn;
  std::string_view tailBlank;  // written behind the typed text
};

// Both questions share row 15: absences has its caption at column 15 and its answer at 41, tardies
// its caption at 50 and its answer at 64.
constexpr CountQuestion kAbsencesQuestion{45, 15, "No. Absences past year?", 41, "    "};
constexpr CountQuestion kTardiesQuestion{65, 50, "No. Tardies?", 64, "   "};

// Asks until the answer begins with a digit and its rounded value fits a
// signed 16-bit count; a larger count is refused like a non-number rather
// than wrapped or clamped. Shows the accepted count in integer form.
std::int16_t askCount(Console& console, const CountQuestion& question) {
  for (;;) {
    console.moveCursor(15, question.blankColumn);
    console.writeLine(kSpaces12);
    console.moveCursor(15, question.captionColumn);
    console.writeLine(question.caption);
    console.moveCursor(15, question.answerColumn);
    const std::string answer = enterLine(console);
    // "2.5" passes the digit test and rounds to 2 (halves go to even), while "abc" never reaches
    // countFrom.
    const std::optional<std::int16_t> count =
        startsWithDigit(answer) ? countFrom(answer) : std::nullopt;
    if (!count) {
      showNotANumber(console);
      continue;
    }
    // The typed text is overwritten by the count in integer form, so an answer of "3.6" is shown
    // again as 4.
    console.writeLine(question.tailBlank);
    console.moveCursor(15, question.answerColumn);
    console.writeLine(*count);
    return *count;
  }
}

}  // namespace

void evaluateAreas(Console& console, Appraisal& appraisal, int firstArea,
                   const std::function<void(int)>& areaRated) {
  drawEvaluationHeader(console, appraisal);
  for (const PerformanceArea& area : kPerformanceAreas) {
    // Areas before firstArea are skipped, so a resumed appraisal goes on at the area it names.
    if (area.number < firstArea) continue;
    for (;;) {
      clearRows22To23(console);
      // After an invalid letter the description is shown again, and for area 6 both attendance
      // questions are asked again too.
      showAreaDescription(console, area.fileStem);
      if (area.number == kAttendanceArea) askAttendance(console, appraisal);
      // The rating is stored before askRating shows its label and pauses, so areaRated hears of
      // the area at once.
      const auto store = [&](const Rating& rating) {
        rateArea(appraisal, area.number, rating);
        if (areaRated) areaRated(area.number);
      };
      // nullptr marks an invalid entry, which repeats the same area.
      if (askRating(console, store) != nullptr) break;
    }
  }
}

void askAttendance(Console& console, Appraisal& appraisal) {
  console.playTone(555, 3);
  console.moveCursor(14, 25);
  console.setColor(kBlinkingLightGreen);
  console.writeLine("Please consult records!");
  console.setColor(kText);
  appraisal.absences = askCount(console, kAbsencesQuestion);
  appraisal.timesLate = askCount(console, kTardiesQuestion);
  console.moveCursor(14, 25);
  // 27 spaces blank the 23-character prompt written at column 25.
  console.writeLine(std::string(27, ' '));
}

const Rating* askRating(Console& console, const std::function<void(const Rating&)>& chosen) {
  console.moveCursor(22, 10);
  console.writeLine("Evaluation: ");
  console.moveCursor(22, 30);
  const Rating* rating = ratingFor(enterLine(console));
  if (rating == nullptr) {
    showInvalidEntry(console);
    return nullptr;
  }
  // The rating is handed over before its label is shown and before the one-second pause.
  if (chosen) chosen(*rating);
  console.moveCursor(22, 30);
  console.writeLine(rating->shortLabel);
  console.pauseSeconds(1);
  // Rows 15-22 are blanked so that the next area's description and prompt start on clear rows.
  clearRows15To22(console);
  return rating;
}

}  // namespace korvelin
