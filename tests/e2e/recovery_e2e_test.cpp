// The recovery file on the real binary in a real terminal: an appraisal cut
// off by a hang-up or a kill is continued where it stopped and ends in the
// report an unbroken session writes; the file is kept for the owner alone,
// and it is gone after F2 and after a completed appraisal.

#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

const std::string kSave = "KORVELIN.SAV";

class RecoveryFile : public FaultSession {
 protected:
  std::filesystem::path save() const { return work() / kSave; }

  // Rates areas `first` to `last` with `letters` (area 1's letter first),
  // each when its prompt is up; the keys after a rating cut its pause short
  // and halt and resume the next description. After area 16 the summary's
  // question is answered N.
  void rateAreas(int first, int last, std::string_view letters) {
    for (int area = first; area <= last; ++area) {
      SCOPED_TRACE("area " + std::to_string(area));
      const std::string stem(kAreaStems[static_cast<std::size_t>(area - 1)]);
      if (area == kAttendanceArea) {
        await("No. Absences past year?");
        terminal->type("2\r1\r");
      }
      const std::string marker = area == kAttendanceArea ? "No. Tardies?" : markerOf(stem);
      ASSERT_TRUE(terminal->waitFor([&](const ShownScreen& screen) {
        return screen.contains(marker) && screen.text(22, 10, 11) == "Evaluation:" &&
               screen.cursorRow == 22 && screen.cursorColumn == 30;
      })) << terminal->capture().dump();
      const std::string letter(1, letters[static_cast<std::size_t>(area - 1)]);
      if (area == 16) {
        terminal->type(letter + "\rN\r");
      } else if (area == last) {
        terminal->type(letter + "\r");
      } else {
        terminal->type(letter + "\rxy");
      }
    }
  }

  // The continue screen is up for `employee`: Y.
  void continueSaved(std::string_view employee = "Jane Doe") {
    await("Do you want to continue it? (Y/N)");
    const ShownScreen screen = terminal->capture();
    EXPECT_EQ(screen.text(7, 5, 10 + static_cast<int>(employee.size())),
              "Employee: " + std::string(employee))
        << screen.dump();
    terminal->type("Y\r");
  }

  // Kills the program with `signal` and waits until the pane's script has
  // noted its end. (After a SIGKILL nothing restores the screen, so the
  // script's own lines may land anywhere on it.)
  void kill(int pid, int signal) {
    std::filesystem::remove(dir.path() / "status");
    ASSERT_EQ(::kill(pid, signal), 0);
    ASSERT_TRUE(terminal->waitFor([&](const ShownScreen&) {
      return !readFile(dir.path() / "status").empty();
    })) << terminal->capture().dump();
  }

  mode_t modeOf(const std::filesystem::path& file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status.st_mode & 07777;
  }

  // From the output choice to the end: the report to AB.prn, no other person.
  void finishWithReport() {
    await("Needs Improvement");
    terminal->type("A\r");
    await("What are the initials of the employee ? ");
    terminal->type("AB\r");
    await("Do you want to review another person?");
    terminal->type("N\r");
    ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
    EXPECT_EQ(exitStatus(), "0");
  }
};

constexpr std::string_view kLetters = "EVGFEVGFEVGFEVGE";
constexpr std::string_view kTypedBefore = "Needs to plan the weekly";
constexpr std::string_view kTypedAfter = " schedule earlier.";

TEST_F(RecoveryFile, AHangUpInTheFirstCommentSectionLosesNothing) {
  prepareWork();
  // The session without the interruption, for the report it writes.
  startProgram();
  ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
  terminal->type("xy");
  ASSERT_NO_FATAL_FAILURE(rateAreas(1, 16, kLetters));
  await("AREAS NEEDING IMPROVEMENT:");
  terminal->type(std::string(kTypedBefore) + std::string(kTypedAfter));
  terminal->press("Escape");
  await("COMMENTS REGARDING STRENGTHS");
  terminal->press("Escape");
  ASSERT_NO_FATAL_FAILURE(finishWithReport());
  const std::string unbroken = readFile(work() / "AB.prn");
  ASSERT_TRUE(isWholeReport(unbroken)) << unbroken;
  for (const char* name : {"AB.prn", "AB.pdf", "AB.txt"}) std::filesystem::remove(work() / name);
  EXPECT_FALSE(std::filesystem::exists(save())) << "a completed appraisal leaves nothing";

  // The same keys, with a hang-up right after the first words: sooner than
  // the editor's own save two seconds after a change.
  startProgram();
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
  terminal->type("xy");
  ASSERT_NO_FATAL_FAILURE(rateAreas(1, 16, kLetters));
  await("AREAS NEEDING IMPROVEMENT:");
  terminal->type(std::string(kTypedBefore));
  ASSERT_NO_FATAL_FAILURE(await(kTypedBefore));
  ASSERT_NO_FATAL_FAILURE(kill(pid, SIGHUP));
  EXPECT_EQ(exitStatus(), std::to_string(128 + SIGHUP));
  expectTerminalRestored();
  ASSERT_TRUE(std::filesystem::exists(save()));
  EXPECT_EQ(modeOf(save()), 0600u) << "it holds the social security number";
  EXPECT_NE(readFile(save()).find("improvement 1 \"" + std::string(kTypedBefore) + "\""),
            std::string::npos)
      << readFile(save());

  startProgram();
  ASSERT_NO_FATAL_FAILURE(continueSaved());
  // The section as it was left: the text, and the cursor behind it.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.text(5, 7, static_cast<int>(kTypedBefore.size())) == kTypedBefore &&
           screen.cursorRow == 5 &&
           screen.cursorColumn == 7 + static_cast<int>(kTypedBefore.size());
  })) << terminal->capture().dump();
  EXPECT_TRUE(terminal->capture().contains("AREAS NEEDING IMPROVEMENT:"));
  terminal->type(std::string(kTypedAfter));
  terminal->press("Escape");
  await("COMMENTS REGARDING STRENGTHS");
  terminal->press("Escape");
  ASSERT_NO_FATAL_FAILURE(finishWithReport());
  EXPECT_EQ(readFile(work() / "AB.prn"), unbroken) << "byte for byte";
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "AB.pdf", "AB.prn", "AB.txt"}))
      << "the recovery file is gone with the report written";
}

TEST_F(RecoveryFile, AKillAfterAreaTenContinuesAtAreaEleven) {
  prepareWork();
  startProgram();
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
  terminal->type("xy");
  ASSERT_NO_FATAL_FAILURE(rateAreas(1, 10, kLetters));
  // Area 10's rating is stored once its label shows.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.text(22, 30, 13) == "Very Good    ";
  })) << terminal->capture().dump();
  ASSERT_NO_FATAL_FAILURE(kill(pid, SIGKILL));

  startProgram();
  await("Do you want to continue it? (Y/N)");
  EXPECT_TRUE(terminal->capture().contains("It stopped at area 11 of the evaluation."))
      << terminal->capture().dump();
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(rateAreas(11, 16, kLetters));
  await("AREAS NEEDING IMPROVEMENT:");
  terminal->press("Escape");
  await("COMMENTS REGARDING STRENGTHS");
  terminal->press("Escape");
  ASSERT_NO_FATAL_FAILURE(finishWithReport());
  const std::string report = readFile(work() / "AB.prn");
  // Report lines 10-25 end in the areas' labels, area 1 first.
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < report.size();) {
    const std::size_t end = report.find("\r\n", at);
    if (end == std::string::npos) break;
    lines.push_back(report.substr(at, end - at));
    at = end + 2;
  }
  ASSERT_GT(lines.size(), 25u) << report;
  for (int area = 1; area <= 16; ++area) {
    const char letter = kLetters[static_cast<std::size_t>(area - 1)];
    const std::string label = letter == 'E'   ? "Excellent    "
                              : letter == 'V' ? "Very Good    "
                              : letter == 'G' ? "Good         "
                                              : "Fair         ";
    EXPECT_TRUE(lines[static_cast<std::size_t>(area + 8)].ends_with(label))
        << "area " << area << ": " << lines[static_cast<std::size_t>(area + 8)];
  }
  EXPECT_NE(report.find("No. Absences during past year:  2     No. times late:   1 "),
            std::string::npos)
      << "the counts of area 6 were kept";
  EXPECT_NE(report.find("Overall evaluation: Exceeds expectations - objectives"), std::string::npos)
      << "E V G F four times, the last F an E: 4*10 + 3 = 43\n"
      << report;
  EXPECT_FALSE(std::filesystem::exists(save()));
}

TEST_F(RecoveryFile, DecliningKeepsTheFileUntilTheDeletionIsConfirmed) {
  prepareWork();
  startProgram();
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  await("Please press any key to continue.");
  terminal->type("x");
  ASSERT_TRUE(terminal->waitFor(
      [](const ShownScreen& s) { return s.cursorRow == 4 && s.cursorColumn == 40; }));
  terminal->type("Jane Doe\rClerk\r");
  ASSERT_TRUE(terminal->waitFor(
      [](const ShownScreen& s) { return s.cursorRow == 8 && s.cursorColumn == 40; }));
  ASSERT_NO_FATAL_FAILURE(kill(pid, SIGKILL));
  const std::string kept = readFile(save());

  // N, then N: kept for next time; the new appraisal leaves it alone, F2 too.
  startProgram();
  await("Do you want to continue it? (Y/N)");
  terminal->type("N\r");
  await("Delete the kept appraisal? (Y/N)");
  terminal->type("N\r");
  await("Please press any key to continue.");
  terminal->type("x");
  ASSERT_TRUE(terminal->waitFor(
      [](const ShownScreen& s) { return s.cursorRow == 4 && s.cursorColumn == 40; }));
  terminal->type("John Roe\rDriver\rNow\r");
  ASSERT_TRUE(terminal->waitFor(
      [](const ShownScreen& s) { return s.cursorRow == 10 && s.cursorColumn == 40; }));
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(readFile(save()), kept);

  // N, then Y: deleted, and a new appraisal begins.
  startProgram();
  await("Do you want to continue it? (Y/N)");
  terminal->type("N\r");
  await("Delete the kept appraisal? (Y/N)");
  terminal->type("Y\r");
  await("Please press any key to continue.");
  EXPECT_FALSE(std::filesystem::exists(save()));
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG"}));
}

TEST_F(RecoveryFile, ADamagedFileIsMovedAsideNeverDeleted) {
  prepareWork();
  const std::string damaged =
      "KORVELIN RECOVERY FILE\nversion 1\nsaved 2026-12-12 20:45:07\nstage ar";
  writeFile(save(), damaged);
  startProgram();
  await("cannot be read.");
  const ShownScreen told = terminal->capture();
  EXPECT_EQ(told.text(7, 5, 50), "The kept appraisal in KORVELIN.SAV cannot be read.")
      << told.dump();
  EXPECT_EQ(told.text(9, 5, 38), "It has been moved to KORVELIN.SAV.bad.") << told.dump();
  terminal->type("x");
  await("Please press any key to continue.");
  EXPECT_EQ(readFile(work() / "KORVELIN.SAV.bad"), damaged);
  EXPECT_FALSE(std::filesystem::exists(save()));
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(exitStatus(), "0");
}

TEST_F(RecoveryFile, F2AndACompletedAppraisalLeaveNoFileBehind) {
  prepareWork();
  startProgram();
  ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
  terminal->type("xy");
  ASSERT_NO_FATAL_FAILURE(rateAreas(1, 3, kLetters));
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.text(22, 30, 13) == "Good         ";
  })) << terminal->capture().dump();
  ASSERT_TRUE(std::filesystem::exists(save())) << "kept while the appraisal runs";
  EXPECT_EQ(modeOf(save()), 0600u);
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG"})) << "F2 keeps nothing";

  startProgram();
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  EXPECT_TRUE(std::filesystem::exists(save()));
  terminal->type("AB\r");
  await("Do you want to review another person?");
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "AB.pdf", "AB.prn", "AB.txt"}));
}

TEST_F(RecoveryFile, AReadOnlyDirectoryDoesNotDisturbTheAppraisal) {
  prepareWork();
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  ::chmod(work().c_str(), 0555);
  startProgram({"", asUnprivilegedUser()});
  // Told before the title screen; a key goes on.
  await("cannot write in the folder");
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
  ASSERT_NO_FATAL_FAILURE(rateAllAreas());
  await("AREAS NEEDING IMPROVEMENT:");
  terminal->type("Typed where nothing can be saved.");
  // Past the editor's two seconds: its save fails without a sign.
  std::this_thread::sleep_for(2500ms);
  const ShownScreen screen = terminal->capture();
  EXPECT_EQ(screen.text(5, 7, 33), "Typed where nothing can be saved.") << screen.dump();
  EXPECT_EQ(screen.cursorRow, 5);
  EXPECT_EQ(screen.cursorColumn, 40);
  EXPECT_EQ(screen.text(22, 5, 11), "Esc to end.");
  terminal->press("Escape");
  await("COMMENTS REGARDING STRENGTHS");
  terminal->press("Escape");
  await("Needs Improvement");
  terminal->type("A\r");
  await("What are the initials of the employee ? ");
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG"}))
      << "nothing written, nothing left";
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd());
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
}

}  // namespace
}  // namespace korvelin::e2e
