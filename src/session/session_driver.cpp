#include "session/session_driver.h"

#include <exception>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "console/palette.h"
#include "files/description_places.h"
#include "record/appraisal.h"
#include "record/error_policy.h"
#include "session/area_description.h"
#include "session/area_evaluation.h"
#include "session/comment_sections.h"
#include "session/completion_screen.h"
#include "session/configuration.h"
#include "session/continue_screen.h"
#include "session/date_line_stage.h"
#include "session/failure_text.h"
#include "session/folder_notice.h"
#include "session/output_choice.h"
#include "session/recovery_keeper.h"
#include "session/summary.h"
#include "session/title_screen.h"
#include "session/vital_statistics.h"

namespace korvelin {

namespace {

// The start of the program and of every restart.
void startUp(Console& console) {
  console.clearScreen();
  console.setColor(kText);
  console.setCursorVisible(false);
}

// The vital statistics are taken; a second to read it, or less on a key.
void showAcceptance(Console& console) {
  console.setColor(kText);
  console.moveCursor(22, 10);
  console.writeLine("Data has been accepted.");
  console.pauseSeconds(1);
}

// What was typed into an appraisal that goes on; the configuration and the
// date stay as read for this session.
void restoreTyped(Appraisal& appraisal, const Appraisal& saved) {
  for (int k = 1; k <= 8; ++k) vitalStatistic(appraisal, k) = vitalStatistic(saved, k);
  appraisal.areaPoints = saved.areaPoints;
  appraisal.areaRating = saved.areaRating;
  appraisal.absences = saved.absences;
  appraisal.timesLate = saved.timesLate;
  appraisal.improvementComments = saved.improvementComments;
  appraisal.strengthComments = saved.strengthComments;
  computeTotal(appraisal);
  // The summary sets it as it shows the total; the report reads it later.
  appraisal.overallEvaluation = std::string(overallEvaluationFor(appraisal.totalScore));
}

// Below a report that could not be saved: what F2 would leave behind.
std::string keptNote(RecoveryKeeper& keeper) {
  if (const std::error_code error = keeper.keepForLater()) {
    return "F2 leaves, but the appraisal could not be kept: " + error.message() + ".";
  }
  return "F2 leaves. The appraisal is kept; start the program again to finish it.";
}

// The stages from `from` on; each completed step is handed to the keeper.
// `editor` is where an open comment section stood, when it goes on.
void runStages(Console& console, Appraisal& appraisal, RecoveryKeeper& keeper, Progress from,
               bool resumed, const EditorState* editor) {
  const Stage stage = from.stage;
  if (!resumed) showTitleScreen(console);
  // An appraisal that goes on past the first field has the cursor shown,
  // as after typing it.
  if (resumed && stage != Stage::VitalStatistics) console.setCursorVisible(true);
  if (stage <= Stage::Correction) {
    enterVitalStatistics(console, appraisal, stage == Stage::VitalStatistics ? from.position : 9,
                         [&](int field) {
                           keeper.reached(field < 8 ? Progress{Stage::VitalStatistics, field + 1}
                                                    : Progress{Stage::Correction, 0});
                         });
    correctVitalStatistics(console, appraisal, [&] { keeper.reached({Stage::Correction, 0}); });
    keeper.reached({Stage::AreaPass, 1});
    showAcceptance(console);
  }
  if (stage <= Stage::AreaPass) {
    evaluateAreas(console, appraisal, stage == Stage::AreaPass ? from.position : 1, [&](int area) {
      keeper.reached(area < kAreaCount ? Progress{Stage::AreaPass, area + 1}
                                       : Progress{Stage::Summary, 0});
    });
  }
  computeTotal(appraisal);
  if (stage <= Stage::Summary) {
    reviewSummary(console, appraisal, [&] { keeper.reached({Stage::Summary, 0}); });
    keeper.reached({Stage::Improvement, 0});
  }
  if (stage <= Stage::Strengths) {
    CommentProgress progress;
    progress.firstSection =
        stage == Stage::Strengths ? CommentSection::Strengths : CommentSection::Improvement;
    progress.resume = editorOpen(stage) ? editor : nullptr;
    progress.watcher = &keeper;
    progress.sectionEnded = [&](CommentSection section) {
      keeper.reached(section == CommentSection::Improvement ? Progress{Stage::Strengths, 0}
                                                            : Progress{Stage::Output, 0});
    };
    collectComments(console, appraisal, progress);
  }
  chooseOutput(
      console, appraisal,
      [&] {
        const std::string fileName = keeper.fileName();
        if (const std::error_code error = keeper.discard()) {
          tellNotRemoved(console, fileName, error);
        }
      },
      [&] { return keptNote(keeper); });
}

// F2 before the report is written. A complete appraisal is kept for the
// next start, and the lines left after the program say so; an unfinished
// one goes, and a removal that fails is told on standard error.
void leaveOnQuit(RecoveryKeeper& keeper, SessionEnd& end) {
  const std::string fileName = keeper.fileName();
  if (keeper.complete()) {
    if (!keeper.keepForLater()) {
      end.linesToKeep.push_back("The appraisal is kept in " + keeper.fileName() +
                                "; start the program again to finish it.");
    }
    return;
  }
  if (const std::error_code error = keeper.discard()) {
    end.errorLine = "korvelin: " + fileName + " could not be removed: " + error.message();
  }
}

// One appraisal from the configuration to the completion screen; true when
// the user reviews another person. A kept appraisal may be continued. What
// must be said after the program ends goes to `end`.
bool appraiseOnePerson(Console& console, SessionEnd& end) {
  Appraisal appraisal;
  loadConfiguration(console, appraisal);
  formatDateLine(console, appraisal);
  tellIfFolderCannotBeWritten(console);
  RecoveryOffer offer = offerSavedAppraisals(console);
  RecoveryKeeper keeper(appraisal);
  Progress from;
  if (offer.saved) {
    restoreTyped(appraisal, offer.saved->appraisal);
    keeper.resumeFrom(*offer.saved, std::move(offer.file));
    from = offer.saved->progress;
  }
  try {
    runStages(console, appraisal, keeper, from, offer.saved.has_value(),
              offer.saved ? &offer.saved->editor : nullptr);
  } catch (const TerminatedBySignal&) {
    keeper.saveAfterSignal();
    throw;
  } catch (const QuitRequested&) {
    leaveOnQuit(keeper, end);
    throw;
  }
  return askReviewAnother(console, appraisal);
}

// Ends the program after a failure: the screen is cleared and the reason
// goes to standard error, so a failure is never taken for success.
SessionEnd failed(Console& console, const std::string& reason) {
  console.clearScreen();
  return SessionEnd{1, "korvelin: " + reason, {}};
}

// A description file could not be read: the user is told where the files
// belong and where they were looked for, and the message is kept for after the terminal is
// restored. The end is a failure, so the exit status says so.
SessionEnd descriptionFilesMissing(Console& console, const FileFailure& failure) {
  SessionEnd end{1, "korvelin: " + failureText(failure), {}};
  end.linesToKeep.assign(kMissingFilesLines.begin(), kMissingFilesLines.end());
  const std::vector<std::string> places = descriptionPlaces();
  const std::vector<std::string> placeLines = missingFilesPlaceLines(places);
  end.linesToKeep.insert(end.linesToKeep.end(), placeLines.begin(), placeLines.end());
  try {
    showMissingFilesAndEnd(console, places);
  } catch (const QuitRequested&) {
    // F2 during the pause only shortens it: the program is ending anyway.
  }
  return end;
}

}  // namespace

SessionEnd runSession(Console& console) {
  SessionEnd end;
  try {
    do {
      startUp(console);
    } while (appraiseOnePerson(console, end));
    console.clearScreen();
    return end;
  } catch (const QuitRequested&) {
    // F2: the screen is cleared in the background colour in force.
    console.clearScreen();
    return end;
  } catch (const FileFailure& failure) {
    if (failure.policy == ErrorPolicy::DescriptionFile) {
      return descriptionFilesMissing(console, failure);
    }
    return failed(console, failureText(failure));
  } catch (const std::exception& error) {
    return failed(console, std::string("internal error: ") + error.what());
  }
}

}  // namespace korvelin
