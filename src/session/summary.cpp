#include "session/summary.h"

#include <stdexcept>
#include <string>

#include "console/furniture.h"
#include "console/line_entry.h"
#include "session/answer_rules.h"
#include "session/area_description.h"
#include "session/area_evaluation.h"
#include "session/rating_legend.h"
#include "session/validation_messages.h"

namespace korvelin {

namespace {

struct SummaryPlace {
  int row;
  int captionColumn;
  int ratingColumn;  // right behind the caption
};

// Areas 1-8 fill the left column, 9-16 the right one, rows 4-11.
SummaryPlace summaryPlace(int area) {
  if (area <= 8) return {area + 3, 4, 25};
  return {area - 5, 40, 63};
}

void drawSummary(Console& console, Appraisal& appraisal) {
  console.clearScreen();
  appraisal.overallEvaluation = std::string(overallEvaluationFor(appraisal.totalScore));
  drawScreenBox(console, 1, 12);
  console.moveCursor(2, 4);
  console.write("Employee: ");
  console.writeLine(appraisal.employeeName);
  console.moveCursor(2, 60);
  console.writeLine(appraisal.dateLine);
  for (const PerformanceArea& area : kPerformanceAreas) {
    const SummaryPlace place = summaryPlace(area.number);
    console.moveCursor(place.row, place.captionColumn);
    console.write(area.summaryLabel);
    console.writeLine(appraisal.areaRating[static_cast<std::size_t>(area.number - 1)]);
  }
  console.moveCursor(12, 8);
  console.write("No. Absences ");
  console.writeLine(appraisal.absences);
  console.moveCursor(12, 45);
  console.write("No. Times Late ");
  console.writeLine(appraisal.timesLate);
  console.moveCursor(13, 8);
  console.write("Overall evaluation: ");
  console.writeLine(appraisal.overallEvaluation);
}

// "Do you need to change a field? (Y/N)" until Y (true) or N (false).
bool wantsChange(Console& console) {
  for (;;) {
    console.moveCursor(15, 18);
    console.writeLine("Do you need to change a field? (Y/N)");
    console.moveCursor(15, 55);
    const std::string answer = wholeAnswer(enterLine(console));
    if (answer == "N") return false;
    if (answer == "Y") return true;
    console.moveCursor(15, 1);
    console.writeLine(kSpaces79);
  }
}

// Whether a typed field number lies outside the areas. Below 1 counts as
// outside before any rounding (0.5 and 0.9 are refused); above, a number
// that rounds to 16 picks area 16 (16.4), but one exactly halfway to 17 is
// refused rather than rounded down to 16 (16.5).
bool outsideTheAreas(double value) { return value < 1.0 || value >= kAreaCount + 0.5; }

// "Which field" until an area number 1-16 (returned) or 0 (done, 0 returned).
int askFieldNumber(Console& console) {
  for (;;) {
    console.moveCursor(17, 5);
    console.writeLine("Which field");
    console.moveCursor(17, 20);
    const double value = numericValue(enterLine(console));
    const bool done = value == 0.0;
    const bool refused = !done && outsideTheAreas(value);
    if (refused) {
      showInvalidEntry(console);
      console.moveCursor(15, 45);
    }
    // Also erases what a longer earlier answer left behind this one.
    console.writeLine(kSpaces12);
    if (done) return 0;
    if (!refused) return static_cast<int>(roundToInteger(value));
    console.moveCursor(17, 5);
    console.writeLine(kSpaces72);
  }
}

}  // namespace

void reviewSummary(Console& console, Appraisal& appraisal, const std::function<void()>& rerated) {
  drawSummary(console, appraisal);
  while (wantsChange(console)) {
    const int area = askFieldNumber(console);
    if (area == 0) return;
    rerateArea(console, appraisal, area, rerated);
  }
}

void rerateArea(Console& console, Appraisal& appraisal, int area,
                const std::function<void()>& rerated) {
  if (area < 1 || area > kAreaCount) {
    throw std::out_of_range("rerateArea: no area " + std::to_string(area));
  }
  const PerformanceArea& performance = performanceArea(area);
  const Rating* rating = nullptr;
  while (rating == nullptr) {
    // Too long for the rest of row 15, so by the fit rule this blanks row 16.
    console.moveCursor(15, 25);
    console.writeLine(kSpaces72);
    showRatingLegend(console);
    showAreaDescription(console, performance.fileStem);
    rating = askRating(console, [&](const Rating& chosen) {
      rateArea(appraisal, area, chosen);
      computeTotal(appraisal);
      if (rerated) rerated();
    });
  }

  const SummaryPlace place = summaryPlace(area);
  console.moveCursor(place.row, place.ratingColumn);
  console.writeLine(std::string(13, ' '));
  console.moveCursor(place.row, place.ratingColumn);
  console.writeLine(appraisal.areaRating[static_cast<std::size_t>(area - 1)]);

  console.moveCursor(13, 8);
  console.writeLine(std::string(65, ' '));
  console.moveCursor(13, 8);
  console.write("Overall evaluation: ");
  appraisal.overallEvaluation = std::string(overallEvaluationFor(appraisal.totalScore));
  console.moveCursor(13, 30);
  console.writeLine(appraisal.overallEvaluation);
}

}  // namespace korvelin
