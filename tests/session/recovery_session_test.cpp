// An appraisal broken off at any step and continued from the recovery file
// ends in the report an unbroken run of the same keys writes.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "console/backend.h"
#include "session/recovery_session_support.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::appraisalSteps;
using testing::Arrival;
using testing::fileBytes;
using testing::indexOf;
using testing::kSave;
using testing::lineOf;
using testing::RecoverySessionTest;
using testing::shows;
using testing::Step;
using testing::writeFileBytes;

struct Break {
  const char* after;      // the last step before the program was killed
  const char* stageLine;  // what the recovery file then says
  // What the continued appraisal first shows, as typed before.
  int row;
  int column;
  const char* shown;
  int cursorRow;
  int cursorColumn;
};

const Break kBreaks[] = {
    {"field 3", "stage vital-statistics 4", 8, 40, "01-02-2003", 10, 40},
    {"field 8", "stage correction", 18, 40, "VP ", 22, 45},
    {"correction", "stage correction", 8, 40, "02-03-2004", 22, 45},
    {"accepted", "stage areas 1", 15, 1, "Description of area KNOW", 22, 30},
    {"area 10", "stage areas 11", 15, 1, "Description of area LEADER", 22, 30},
    {"area 16", "stage summary", 6, 4, "(3) QUANTITY ....... Good", 15, 55},
    {"re-rating", "stage summary", 6, 4, "(3) QUANTITY ....... Unacceptable", 15, 55},
    {"summary left", "stage improvement", 1, 5, "AREAS NEEDING IMPROVEMENT:", 5, 7},
    {"improvement begun", "stage improvement", 5, 7, "Needs to plan the ", 5, 24},
    {"improvement ended", "stage strengths", 1, 5, "COMMENTS REGARDING STRENGTHS", 5, 7},
    {"strengths begun", "stage strengths", 5, 7, "Always on time. ", 6, 7},
    {"strengths ended", "stage output", 12, 5, "Choice ", 12, 14},
};

TEST_F(RecoverySessionTest, BrokenOffAtAnyStepAndContinuedItWritesTheSameReport) {
  const std::string expected = unbrokenReport();
  const std::vector<Step> steps = appraisalSteps();
  for (const Break& broken : kBreaks) {
    SCOPED_TRACE(std::string("killed after ") + broken.after);
    const std::size_t last = indexOf(steps, broken.after);
    std::string before, after;
    for (std::size_t i = 0; i < steps.size(); ++i) (i <= last ? before : after) += steps[i].keys;

    // The keys run out: the program is gone without a word, as after a kill.
    const Run killed = run(before);
    ASSERT_TRUE(killed.backend->scriptDone());
    ASSERT_TRUE(fs::exists(kSave));
    const std::string saved = fileBytes(kSave);
    EXPECT_EQ(lineOf(saved, "stage "), broken.stageLine) << saved;

    Run continued = run("y\r" + after);
    EXPECT_EQ(continued.end.exitStatus, 0) << continued.end.errorLine;
    EXPECT_TRUE(continued.backend->scriptDone());
    EXPECT_EQ(fileBytes("AB.prn"), expected);
    EXPECT_FALSE(fs::exists(kSave)) << "removed once the report was written";

    // The first prompt after "continue" shows the work as it was left.
    const std::vector<Screen>& waits = continued.backend->screensAtKeyWaits();
    ASSERT_GE(waits.size(), 3u);
    const Screen& first = waits[2];  // after the Y and the Enter of the question
    EXPECT_TRUE(shows(first, broken.row, broken.column, broken.shown)) << testing::dump(first);
    EXPECT_EQ(first.cursor.row, broken.cursorRow) << testing::dump(first);
    EXPECT_EQ(first.cursor.column, broken.cursorColumn);
    EXPECT_TRUE(first.cursor.visible);
    for (const char* name : {"AB.prn", "AB.pdf", "AB.txt"}) fs::remove(name);
  }
}

TEST_F(RecoverySessionTest, ASignalInTheEditorKeepsTheTextTypedUpToThatMoment) {
  const std::string expected = unbrokenReport();
  const std::vector<Step> steps = appraisalSteps();
  const std::size_t last = indexOf(steps, "summary left");
  std::string before;
  for (std::size_t i = 0; i <= last; ++i) before += steps[i].keys;

  // Typed fast, so no pause of two seconds lets the editor save on its own.
  Run killed;
  killed.backend->type(before);
  killed.backend->type("Needs to plan the", Arrival::DuringWait);
  killed.backend->setPresentHook([](const Screen& screen) {
    if (shows(screen, 5, 7, "Needs to plan the ")) throw TerminatedBySignal{SIGHUP};
  });
  {
    Console console(*killed.backend);
    EXPECT_THROW(runSession(console), TerminatedBySignal);
  }
  const std::string saved = fileBytes(kSave);
  EXPECT_EQ(lineOf(saved, "improvement 1 "), "improvement 1 \"Needs to plan the\"") << saved;
  EXPECT_EQ(lineOf(saved, "cursor "), "cursor 1 18 insert");

  std::string after;
  for (std::size_t i = indexOf(steps, "improvement ended"); i < steps.size(); ++i)
    after += steps[i].keys;
  const Run continued = run("y\r" + after);
  EXPECT_EQ(continued.end.exitStatus, 0) << continued.end.errorLine;
  EXPECT_EQ(fileBytes("AB.prn"), expected);
}

TEST_F(RecoverySessionTest, TheEditorSavesTwoSecondsAfterAChangeAndNotWhileNothingChanges) {
  const std::vector<Step> steps = appraisalSteps();
  std::string before;
  for (std::size_t i = 0; i <= indexOf(steps, "summary left"); ++i) before += steps[i].keys;
  Run run1;
  run1.backend->type(before);
  // Typed without a pause, then the user stops; "!" comes much later.
  run1.backend->type("Plan", Arrival::DuringWait);
  run1.backend->type("!");
  std::vector<std::pair<Millis, std::string>> saves;  // when, what line 1 held
  Millis typedAt = -1;
  bool editorUp = false;
  run1.backend->setPresentHook([&](const Screen& screen) {
    if (!editorUp && shows(screen, 22, 5, "Esc to end.")) {
      editorUp = true;
      typedAt = run1.backend->now();
    }
    if (editorUp && fs::exists(kSave)) {
      const std::string line = lineOf(fileBytes(kSave), "improvement 1 ");
      if (saves.empty() || saves.back().second != line)
        saves.push_back({run1.backend->now(), line});
    }
  });
  Console console(*run1.backend);
  runSession(console);
  ASSERT_GE(typedAt, 0);
  // Entering the section saved it empty; "Plan" two seconds after it was
  // typed; "Plan!" two seconds after the "!", once the script has run out.
  ASSERT_EQ(saves.size(), 3u);
  EXPECT_EQ(saves[0].second, "improvement 1 \"\"");
  EXPECT_EQ(saves[1].second, "improvement 1 \"Plan\"");
  EXPECT_EQ(saves[1].first, typedAt + 2000);
  EXPECT_EQ(saves[2].second, "improvement 1 \"Plan!\"");
  // Between the two saves the program waited for the "!" with no deadline:
  // the clock went on only to the second save's deadline, nowhere else.
  EXPECT_EQ(run1.backend->now(), saves[2].first);
}

TEST_F(RecoverySessionTest, F2AndACompletedAppraisalLeaveNoRecoveryFile) {
  const std::vector<Step> steps = appraisalSteps();
  std::string before;
  for (std::size_t i = 0; i <= indexOf(steps, "area 10"); ++i) before += steps[i].keys;
  Run quit;
  quit.backend->type(before);
  quit.backend->press(extendedKey(scan::F2));
  bool savedBeforeQuit = false;
  quit.backend->setPresentHook(
      [&](const Screen&) { savedBeforeQuit = savedBeforeQuit || fs::exists(kSave); });
  Console console(*quit.backend);
  EXPECT_EQ(runSession(console).exitStatus, 0);
  EXPECT_TRUE(savedBeforeQuit);
  EXPECT_FALSE(fs::exists(kSave)) << "F2 keeps nothing";
  EXPECT_EQ(testing::directoryListing(directory.path()).find("KORVELIN.SAV"), std::string::npos);
}

// The answers at the continue screen: N and Y deletes; N and N keeps the
// file and leaves it alone all through the new appraisal.
TEST_F(RecoverySessionTest, DecliningAsksOnceMoreAndOnlyAYesDeletes) {
  const std::vector<Step> steps = appraisalSteps();
  std::string upToArea10, fromTitle;
  for (std::size_t i = 0; i <= indexOf(steps, "area 10"); ++i) upToArea10 += steps[i].keys;
  run(upToArea10);
  const std::string kept = fileBytes(kSave);

  // "x" is no answer: asked again. N, then N: the file stays; a new
  // appraisal of three fields is kept beside it, and its F2 leaves it alone.
  bool keptBeside = false;
  Run declined;
  declined.backend->type("x\rn\rn\r" + steps[0].keys + steps[1].keys + steps[2].keys +
                         steps[3].keys);
  declined.backend->press(extendedKey(scan::F2));
  declined.backend->setPresentHook(
      [&](const Screen&) { keptBeside = keptBeside || fs::exists("KORVELIN-2.SAV"); });
  {
    Console console(*declined.backend);
    declined.end = runSession(console);
  }
  EXPECT_TRUE(declined.backend->scriptDone());
  EXPECT_TRUE(keptBeside);
  EXPECT_EQ(fileBytes(kSave), kept);
  EXPECT_EQ(testing::directoryListing(directory.path()).find("KORVELIN-2"), std::string::npos);
  const Screen& question = declined.backend->screensAtKeyWaits().front();
  EXPECT_TRUE(shows(question, 7, 5, "Employee: Ann Smith")) << testing::dump(question);
  EXPECT_TRUE(shows(question, 9, 5, "Saved on ")) << testing::dump(question);
  EXPECT_TRUE(shows(question, 10, 5, "It stopped at area 11 of the evaluation."));
  EXPECT_TRUE(shows(question, 12, 5, "Do you want to continue it? (Y/N)"));
  bool askedToDelete = false;
  for (const Screen& screen : declined.backend->screensAtKeyWaits()) {
    askedToDelete = askedToDelete || shows(screen, 14, 5, "Delete the kept appraisal? (Y/N)");
  }
  EXPECT_TRUE(askedToDelete);

  // N, then Y: deleted, and the new appraisal starts with the title.
  const Run deleted = run("n\ry\r");
  EXPECT_TRUE(deleted.backend->scriptDone());
  const Screen& title = deleted.backend->screensAtKeyWaits().back();
  EXPECT_TRUE(shows(title, 21, 40, " Please press any key to continue.")) << testing::dump(title);
  EXPECT_FALSE(fs::exists(kSave));
}

TEST_F(RecoverySessionTest, F2AtTheContinueQuestionDeletesNothing) {
  const std::vector<Step> steps = appraisalSteps();
  run(steps[0].keys + steps[1].keys);
  const std::string kept = fileBytes(kSave);
  Run quit;
  quit.backend->type("n\r");
  quit.backend->press(extendedKey(scan::F2));
  Console console(*quit.backend);
  EXPECT_EQ(runSession(console).exitStatus, 0);
  EXPECT_TRUE(quit.backend->scriptDone());
  EXPECT_EQ(fileBytes(kSave), kept) << "only a confirmed deletion removes it";
}

TEST_F(RecoverySessionTest, ADamagedFileIsMovedAsideAndTheNormalStartFollows) {
  writeFileBytes(kSave, "KORVELIN RECOVERY FILE\nversion 1\nsaved 2026-");
  const Run started = run(" ");
  const std::vector<Screen>& waits = started.backend->screensAtKeyWaits();
  ASSERT_GE(waits.size(), 2u);
  EXPECT_TRUE(shows(waits[0], 7, 5, "The kept appraisal in KORVELIN.SAV cannot be read."))
      << testing::dump(waits[0]);
  EXPECT_TRUE(shows(waits[0], 9, 5, "It has been moved to KORVELIN.SAV.bad."));
  EXPECT_TRUE(shows(waits[1], 21, 40, " Please press any key to continue.")) << "then the title";
  EXPECT_EQ(fileBytes("KORVELIN.SAV.bad"), "KORVELIN RECOVERY FILE\nversion 1\nsaved 2026-");
  EXPECT_FALSE(fs::exists(kSave));
}

}  // namespace
}  // namespace korvelin
