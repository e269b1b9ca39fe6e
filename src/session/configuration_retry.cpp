/*
 * Saves the first-use answers again and again until a save succeeds or the user declines. Each
 * FileFailure from saveConfiguration is shown on rows 17 and 18 with the system's reason. A Y/N
 * question on row 20 then chooses between another attempt with the same answers and rethrowing.
 */
#include "session/configuration_retry.h"

#include <string>

#include "console/furniture.h"
#include "console/line_entry.h"
#include "console/palette.h"
#include "files/configuration_file.h"
#include "record/error_policy.h"
#include "session/answer_rules.h"

namespace korvelin {

namespace {

constexpr int kMessageRow = 17;
constexpr int kQuestionRow = 20;
constexpr std::string_view kQuestion = "Do you want to try again? (Y/N)";
// The answer starts one column past the question: 10 plus its 31 characters plus 1 gives column
// 42.
constexpr int kAnswerColumn = 10 + static_cast<int>(kQuestion.size()) + 1;

// Clears rows 17 to 20 so that a reason from an earlier failed attempt does not show under the new
// one.
void blankMessageRows(Console& console) {
  for (int row = kMessageRow; row <= kQuestionRow; ++row) {
    console.moveCursor(row, 1);
    console.writeLine(kSpaces79);
  }
}

// The reason under the company name, then the question until Y or N.
bool wantsToTryAgain(Console& console, const FileFailure& failure) {
  console.setColor(kText);
  blankMessageRows(console);
  console.moveCursor(kMessageRow, 10);
  console.writeLine("The answers could not be saved in " + std::string(kConfigFileName) + ":");
  console.moveCursor(kMessageRow + 1, 15);
  console.writeLine(failure.error.message());
  for (;;) {
    console.moveCursor(kQuestionRow, 10);
    console.writeLine(kQuestion);
    console.moveCursor(kQuestionRow, kAnswerColumn);
    const char letter = lastLetter(enterLine(console));
    if (letter == 'Y' || letter == 'N') return letter == 'Y';
    // A long answer's echo runs on into the next row.
    for (int row = kQuestionRow; row <= kQuestionRow + 1; ++row) {
      console.moveCursor(row, 1);
      console.writeLine(kSpaces79);
    }
  }
}

}  // namespace

void saveConfigurationOfferingRetries(Console& console, std::string_view printerType,
                                      std::string_view companyName) {
  for (;;) {
    try {
      saveConfiguration(printerType, companyName);
      return;
    } catch (const FileFailure& failure) {
      // A bare throw passes on the last attempt's FileFailure unchanged.
      if (!wantsToTryAgain(console, failure)) throw;
    }
  }
}

}  // namespace korvelin
