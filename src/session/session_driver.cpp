#include "session/session_driver.h"

#include <exception>

#include "editor/comment_sections.h"
#include "files/area_description.h"
#include "files/configuration.h"
#include "files/date_line.h"
#include "files/output_choice.h"
#include "session/appraisal.h"
#include "session/area_evaluation.h"
#include "session/completion_screen.h"
#include "session/error_policy.h"
#include "session/summary.h"
#include "session/title_screen.h"
#include "session/vital_statistics.h"

namespace korvelin {

namespace {

// The start of the program and of every restart.
void startUp(Console& console) {
  console.clearScreen();
  console.setColor(10, 0);
  console.setCursorVisible(false);
}

// The vital statistics are taken; a second to read it, or less on a key.
void showAcceptance(Console& console) {
  console.setColor(10, 0);
  console.moveCursor(22, 10);
  console.writeLine("Data has been accepted.");
  console.pauseSeconds(1);
}

// One appraisal from the configuration to the completion screen; true when
// the user reviews another person.
bool appraiseOnePerson(Console& console) {
  Appraisal appraisal;
  loadConfiguration(console, appraisal);
  formatDateLine(console, appraisal);
  showTitleScreen(console);
  enterVitalStatistics(console, appraisal);
  correctVitalStatistics(console, appraisal);
  showAcceptance(console);
  evaluateAreas(console, appraisal);
  computeTotal(appraisal);
  reviewSummary(console, appraisal);
  collectComments(console, appraisal);
  chooseOutput(console, appraisal);
  return askReviewAnother(console, appraisal);
}

// Ends the program after a failure: the screen is cleared and the reason
// goes to standard error, so a failure is never taken for success.
SessionEnd failed(Console& console, const std::string& reason) {
  console.clearScreen();
  return SessionEnd{1, "korvelin: " + reason, {}};
}

// A description file could not be read: the user is told where the files
// belong, and the message is kept for after the terminal is restored. The
// end is a failure, so the exit status says so.
SessionEnd descriptionFilesMissing(Console& console, const FileFailure& failure) {
  SessionEnd end{1, std::string("korvelin: ") + failure.what(), {}};
  end.linesToKeep.assign(kMissingFilesLines.begin(), kMissingFilesLines.end());
  try {
    showMissingFilesAndEnd(console);
  } catch (const QuitRequested&) {
    // F2 during the pause only shortens it: the program is ending anyway.
  }
  return end;
}

}  // namespace

SessionEnd runSession(Console& console) {
  try {
    do {
      startUp(console);
    } while (appraiseOnePerson(console));
    console.clearScreen();
    return SessionEnd{};
  } catch (const QuitRequested&) {
    // F2: the screen is cleared in the background colour in force.
    console.clearScreen();
    return SessionEnd{};
  } catch (const FileFailure& failure) {
    if (failure.policy == ErrorPolicy::DescriptionFile) {
      return descriptionFilesMissing(console, failure);
    }
    return failed(console, failure.what());
  } catch (const std::exception& error) {
    return failed(console, std::string("internal error: ") + error.what());
  }
}

}  // namespace korvelin
