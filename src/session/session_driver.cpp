#include "session/session_driver.h"

#include <exception>

#include "files/output_choice.h"
#include "session/appraisal.h"
#include "session/error_policy.h"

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
  // The completion screen (askReviewAnother) comes right after this.
  chooseOutput(console, appraisal);
  return false;
}

// Ends the program after a failure: the screen is cleared and the reason
// goes to standard error, so a failure is never taken for success.
SessionEnd failed(Console& console, const std::string& reason) {
  console.clearScreen();
  return SessionEnd{1, "korvelin: " + reason, {}};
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
    return failed(console, failure.what());
  } catch (const std::exception& error) {
    return failed(console, std::string("internal error: ") + error.what());
  }
}

}  // namespace korvelin
