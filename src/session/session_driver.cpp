#include "session/session_driver.h"

#include <exception>

#include "files/area_description.h"
#include "session/appraisal.h"
#include "session/area_evaluation.h"
#include "session/error_policy.h"
#include "session/summary.h"

namespace korvelin {

namespace {

// The start of the program and of every restart.
void startUp(Console& console) {
  console.clearScreen();
  console.setColor(10, 0);
  console.setCursorVisible(false);
}

// One appraisal from the configuration to the completion screen; true when
// the user reviews another person.
bool appraiseOnePerson(Console& console) {
  Appraisal appraisal;
  (void)appraisal;
  (void)console;
  // The acceptance line comes before these.
  evaluateAreas(console, appraisal);
  computeTotal(appraisal);
  reviewSummary(console, appraisal);
  return false;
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
