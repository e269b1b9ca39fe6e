#include "session/vital_statistics.h"

#include <array>
#include <string>
#include <string_view>

#include "console/furniture.h"
#include "console/line_entry.h"
#include "console/palette.h"
#include "session/answer_rules.h"

namespace korvelin {

namespace {

inline constexpr std::array<std::string_view, 8> kCaptions{{
    "(1) Employee Name:",
    "(2) Title",
    "(3) Date Hired:",
    "(4) Soc. Security No.:",
    "(5) Department:",
    "(6) Manager:",
    "(7) Reviewer:",
    "(8) Reviewer's Title:",
}};

constexpr int kCaptionColumn = 8;
constexpr int kBarColumn = 40;

constexpr int fieldRow(int k) { return 2 * k + 2; }

// Draws field k's empty bar in white on red and leaves the cursor at its
// start, the colours still white on red.
void drawFieldBar(Console& console, int k, bool showCursor) {
  console.setColor(kInputBar);
  console.moveCursor(fieldRow(k), kBarColumn);
  console.writeLine(kSpaces35);
  if (showCursor) {
    console.moveCursor(fieldRow(k), kBarColumn, true);
  } else {
    console.moveCursor(fieldRow(k), kBarColumn);
  }
}

// Draws field k's bar and reads its text in white on red. The bar only marks
// the place: the text may run past it.
void retypeField(Console& console, Appraisal& appraisal, int k, bool showCursor) {
  drawFieldBar(console, k, showCursor);
  vitalStatistic(appraisal, k) = enterLine(console);
  console.setColor(kText);
}

// Field k's bar with the record's text in it, echoed as typing echoed it:
// one key at a time, so the text runs on past the bar the same way.
void showTypedField(Console& console, const Appraisal& appraisal, int k, bool showCursor) {
  drawFieldBar(console, k, showCursor);
  for (char c : vitalStatistic(appraisal, k)) console.write(std::string_view(&c, 1));
  console.setColor(kText);
}

// "1" to "8" exactly: the field number; anything else none.
int fieldNumberOf(const std::string& answer) {
  if (answer.size() == 1 && answer[0] >= '1' && answer[0] <= '8') return answer[0] - '0';
  return 0;
}

void selectAndRetypeField(Console& console, Appraisal& appraisal,
                          const std::function<void()>& corrected) {
  console.moveCursor(23, 5);
  console.writeLine("Which field");
  console.moveCursor(23, 45);
  const std::string answer = enterLine(console);
  clearRows22To23(console);
  const int k = fieldNumberOf(answer);
  if (k == 0) {
    console.beep();
    clearRows22To23(console);
    return;
  }
  retypeField(console, appraisal, k, false);
  clearRows22To23(console);
  if (corrected) corrected();
}

}  // namespace

void enterVitalStatistics(Console& console, Appraisal& appraisal, int firstField,
                          const std::function<void(int)>& fieldEntered) {
  console.clearScreen();
  drawScreenBox(console, 1, 18);
  const std::string heading = appraisal.companyName + " - Vital Statistics - " + appraisal.dateLine;
  console.moveCursor(2, 2);
  writeCentringSpaces(console, heading);
  console.writeLine(heading);
  for (int k = 1; k <= 8; ++k) {
    console.setColor(kText);
    console.moveCursor(fieldRow(k), kCaptionColumn);
    console.writeLine(kCaptions[static_cast<std::size_t>(k - 1)]);
    if (k < firstField) {
      showTypedField(console, appraisal, k, k == 1);
      continue;
    }
    retypeField(console, appraisal, k, k == 1);
    if (fieldEntered) fieldEntered(k);
  }
}

void correctVitalStatistics(Console& console, Appraisal& appraisal,
                            const std::function<void()>& corrected) {
  for (;;) {
    clearRows22To23(console);
    console.moveCursor(22, 5);
    console.writeLine("Do you need to change a field? (Y/N)");
    console.moveCursor(22, 45);
    // Only the last letter counts: "ny" changes a field, "no" asks again.
    const char letter = lastLetter(enterLine(console));
    if (letter == 'Y') {
      selectAndRetypeField(console, appraisal, corrected);
    } else if (letter == 'N') {
      clearRows22To23(console);
      return;
    }
  }
}

}  // namespace korvelin
