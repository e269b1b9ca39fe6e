/*
 * Drives runSession end to end with scripted keys: first-run set-up, title, vital statistics,
 * ratings, summary, comments, report file and completion screen, then a restart or an end. The
 * fixture writes the description files before each test, and its helpers type key sequences in the
 * order the screens read them. The tests check the returned SessionEnd, files on disk, screens the
 * backend presented, and times from the backend clock taken in present hooks. The missing-file
 * tests remove one description file and expect a failure whose message stays on screen.
 */
#include "session/session_driver.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "files/description_places.h"
#include "support/description_files.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::fileBytes;
using testing::rowText;
using testing::ScriptedBackend;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// The eight vital-statistics fields in entry order. The second person's values all differ, so
// anything carried over from the first person would show.
const std::array<const char*, 8> kFirstPerson{"Ann Smith", "Clerk",     "01-02-2003", "123-45-6789",
                                              "Sales",     "Bob Jones", "Cy Young",   "VP"};
const std::array<const char*, 8> kSecondPerson{
    "Dan Brown", "Driver", "04-05-2006", "987-65-4321", "Depot", "Eve Stone", "Fay Wu", "COO"};

// True when the text appears at (row, column) over exactly its own length; the rest of the row is
// not checked.
bool shows(const Screen& screen, int row, int column, std::string_view text) {
  return rowText(screen, row, column, static_cast<int>(text.size())) == text;
}

// True when rows 1 to kTextAreaLastRow are all spaces, which is how the tests tell that the screen
// was cleared at the end.
bool textAreaBlank(const Screen& screen) {
  for (int row = 1; row <= kTextAreaLastRow; ++row) {
    if (rowText(screen, row) != std::string(80, ' ')) return false;
  }
  return true;
}

const std::vector<std::string> kMissingFilesText{
    "FILES ARE NOT IN THIS DIRECTORY",
    "Please locate the 16 files associated with this",
    "this program, move them to this directory and restart.",
};

// The three lines and then the two places the file was looked for: the
// working directory, and the shipped files beside this (test) program.
std::vector<std::string> missingFilesLinesKept(const std::filesystem::path& workingDirectory) {
  // read_symlink of /proc/self/exe gives this test program's path on Linux, and
  // shippedDirectoryFor derives the second location from it.
  std::vector<std::string> lines = kMissingFilesText;
  lines.push_back("Looked in:  " + workingDirectory.string());
  lines.push_back("and in:     " +
                  shippedDirectoryFor(std::filesystem::read_symlink("/proc/self/exe")).string());
  return lines;
}

// The heading sits at row 10, column 15 and blinks; rows 12 and 13 hold the other two lines.
void expectMissingFilesScreen(const Screen& screen) {
  EXPECT_EQ(screen.text(10, 15, 31), kMissingFilesText[0]) << testing::dump(screen);
  EXPECT_TRUE(blinks(screen.at(10, 15)));
  EXPECT_EQ(screen.text(12, 15, 47), kMissingFilesText[1]);
  EXPECT_EQ(screen.text(13, 15, 54), kMissingFilesText[2]);
}

struct SessionDriverTest : ::testing::Test {
  TempWorkingDirectory directory;
  ScriptedBackend backend;
  Console console{backend};

  // Description files must exist before any session test, or the area pass fails as in the
  // missing-file tests.
  SessionDriverTest() { testing::writeDescriptionFiles(directory); }

  // The title key, the eight fields, then the answers to the correction loop.
  void typePerson(const std::array<const char*, 8>& fields, const std::string& corrections) {
    backend.type(" ");
    for (const char* field : fields) backend.type(std::string(field) + "\r");
    backend.type(corrections);
  }

  // Ratings for `areas` areas (absences and times late under attendance).
  void typeRatings(int areas, const std::string& rating = "e\r") {
    // The attendance area reads absences and times late before its rating, each answered with 1.
    for (int area = 1; area <= areas; ++area) {
      if (area == kAttendanceArea) backend.type("1\r1\r");
      backend.type(rating);
    }
  }

  // Everything from the area pass to the completion screen: sixteen
  // ratings, no change on the summary, both comment sections left at once,
  // the report to a file named after the initials.
  void typeRestOfAppraisal(const std::string& initials = "AB") {
    typeRatings(kAreaCount);
    backend.type("n\r");
    backend.type("\x1b\x1b");
    backend.type("a\r" + initials + "\r");
  }

  // The first screen shown with `text` at (row, column), or null.
  const Screen* firstShownWith(int row, int column, std::string_view text, std::size_t skip = 0) {
    for (const Screen& screen : backend.screensShown()) {
      if (shows(screen, row, column, text) && skip-- == 0) return &screen;
    }
    return nullptr;
  }
};

// "1" at set-up stores EPSON in the new KORVELIN.CFG. The corrections change field 3 to 02-03-2004
// and then answer n. The final Enter declines another person.
TEST_F(SessionDriverTest, AWholeRunFromAnEmptyDirectoryToTheCompletionScreen) {
  backend.setToday({2024, 3, 5});
  backend.type("1\rAcme Tools\r");
  typePerson(kFirstPerson, "y\r3\r02-03-2004\rn\r");
  typeRestOfAppraisal();
  backend.type("\r");  // no other person

  // When the acceptance line shows, and when the evaluation header comes.
  Millis acceptedAt = -1;
  Millis headerAt = -1;
  backend.setPresentHook([&](const Screen& screen) {
    if (acceptedAt < 0 && shows(screen, 22, 10, "Data has been accepted.")) {
      acceptedAt = backend.now();
    }
    if (headerAt < 0 && shows(screen, 4, 5, "The various areas will be presented one at a time.")) {
      headerAt = backend.now();
    }
  });

  const SessionEnd end = runSession(console);
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(end.errorLine, "");
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "EPSON\r\nAcme Tools\r\n");
  EXPECT_TRUE(textAreaBlank(console.screen()));

  // In order: the set-up, the title, the vital statistics, the acceptance,
  // the area pass, the summary, the comments, the completion screen.
  ASSERT_NE(firstShownWith(1, 1, "The KORVELIN.CFG file does not exist"), nullptr);
  ASSERT_NE(firstShownWith(21, 40, " Please press any key to continue."), nullptr);
  const Screen* heading = firstShownWith(2, 18, "Acme Tools - Vital Statistics - March  5, 2024");
  ASSERT_NE(heading, nullptr);

  const Screen* accepted = firstShownWith(22, 10, "Data has been accepted.");
  ASSERT_NE(accepted, nullptr);
  EXPECT_EQ(accepted->at(22, 10).foreground, 10);
  EXPECT_EQ(accepted->at(22, 10).background, 0);
  EXPECT_TRUE(shows(*accepted, 8, 40, "02-03-2004")) << "the corrected field";
  EXPECT_TRUE(shows(*accepted, 4, 40, "Ann Smith"));
  EXPECT_EQ(rowText(*accepted, 23, 1, 72), std::string(72, ' '));
  ASSERT_GE(acceptedAt, 0);
  ASSERT_GE(headerAt, 0);
  // 18 ticks is the pause between the acceptance line and the area header.
  EXPECT_EQ(headerAt - acceptedAt, ticksToMillis(18)) << "a second's pause";
  EXPECT_NE(firstShownWith(13, 8, "Overall evaluation: Consistently outstanding - Unique"), nullptr)
      << "sixteen E ratings total 64 on the summary";
  EXPECT_NE(firstShownWith(1, 5, "AREAS NEEDING IMPROVEMENT:"), nullptr);
  EXPECT_NE(firstShownWith(1, 5, "COMMENTS REGARDING STRENGTHS"), nullptr);
  EXPECT_NE(firstShownWith(12, 5, "Choice "), nullptr);
  EXPECT_NE(fileBytes("AB.prn").find("Ann Smith"), std::string::npos);

  const Screen* completion =
      firstShownWith(7, 5, "The evaluation of Ann Smith has been completed.");
  ASSERT_NE(completion, nullptr);
}

// The first Y asks for another person and the last N ends the session. The hook rewrites the
// configuration when the review-another question first appears, so only a reread can yield "Second
// Co".
TEST_F(SessionDriverTest, YRestartsFromTheConfigurationWhichIsReadAgain) {
  backend.type("2\rFirst Co\r");
  typePerson(kFirstPerson, "n\r");
  typeRestOfAppraisal();
  backend.type("y\r");
  typePerson(kSecondPerson, "n\r");
  typeRestOfAppraisal("DB");
  backend.type("N\r");

  // The configuration changes while the completion screen is up; the next
  // person is appraised with what the file says then.
  bool changed = false;
  backend.setPresentHook([&](const Screen& screen) {
    if (!changed && shows(screen, 9, 5, "Do you want to review another person? ")) {
      writeFileBytes("KORVELIN.CFG", "IBM\r\nSecond Co\r\n");
      changed = true;
    }
  });

  const SessionEnd end = runSession(console);
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_TRUE(textAreaBlank(console.screen()));

  // Both headings are 44 and 45 characters long, centred from column 18.
  EXPECT_NE(firstShownWith(2, 18, "First Co - Vital Statistics - March  5, 2024"), nullptr);
  EXPECT_NE(firstShownWith(2, 18, "Second Co - Vital Statistics - March  5, 2024"), nullptr)
      << "the configuration was not read again";
  // The set-up ran once only; the second title screen came anyway.
  EXPECT_EQ(firstShownWith(1, 1, "The KORVELIN.CFG file does not exist", 1), nullptr);
  EXPECT_NE(firstShownWith(21, 40, " Please press any key to continue.", 1), nullptr);
  EXPECT_NE(firstShownWith(7, 5, "The evaluation of Dan Brown has been completed."), nullptr);
  const std::string second = fileBytes("DB.prn");
  EXPECT_NE(second.find("Second Co - Evaluation Report"), std::string::npos);
  EXPECT_EQ(second.find("Ann Smith"), std::string::npos) << "nothing of the first person survives";
}

// F2 during a field ends the run with status 0 and a cleared screen, and it leaves the existing
// configuration untouched.
TEST_F(SessionDriverTest, F2DuringAVitalStatisticsFieldEndsWithStatusZeroAndAClearedScreen) {
  writeFileBytes("KORVELIN.CFG", "EPSON\r\nAcme Tools\r\n");
  backend.type(" ");  // the title
  backend.type("Ann Sm");
  backend.press(extendedKey(scan::F2));
  const SessionEnd end = runSession(console);
  EXPECT_EQ(end.exitStatus, 0);
  EXPECT_EQ(end.errorLine, "");
  EXPECT_TRUE(textAreaBlank(console.screen()));
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "EPSON\r\nAcme Tools\r\n");
}

// Removing the working directory makes the configuration write fail. The error line must name both
// the file and the system's text for "no such file or directory".
TEST_F(SessionDriverTest, AConfigurationThatCannotBeWrittenEndsWithTheFileAndTheReason) {
  std::filesystem::remove_all(directory.path());
  backend.type("1\rAcme Tools\rN\r");
  const SessionEnd end = runSession(console);
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_NE(end.errorLine.find("KORVELIN.CFG"), std::string::npos) << end.errorLine;
  const std::string reason = std::make_error_code(std::errc::no_such_file_or_directory).message();
  EXPECT_NE(end.errorLine.find(reason), std::string::npos) << end.errorLine;
  EXPECT_TRUE(textAreaBlank(console.screen()));
  EXPECT_TRUE(backend.scriptDone());
}

// HOUSE.REV is removed and only 15 areas are rated. The last screen that read a key shows area 15,
// so the failure came when the next description was opened.
TEST_F(SessionDriverTest, AMissingDescriptionFileEndsTheSessionAsAFailure) {
  writeFileBytes("KORVELIN.CFG", "EPSON\r\nAcme Tools\r\n");
  std::filesystem::remove("HOUSE.REV");
  typePerson(kFirstPerson, "n\r");
  typeRatings(15);
  const Millis before = backend.now();
  const SessionEnd end = runSession(console);
  EXPECT_TRUE(backend.scriptDone()) << "areas 1 to 15 were rated";
  EXPECT_EQ(backend.screensAtKeyWaits().back().text(15, 1, 26), "Description of area APPEAR");

  EXPECT_NE(end.exitStatus, 0);
  EXPECT_EQ(end.linesToKeep, missingFilesLinesKept(directory.path()));
  EXPECT_NE(end.errorLine.find("HOUSE.REV"), std::string::npos) << end.errorLine;
  // The message stays: the screen is not cleared at the end.
  expectMissingFilesScreen(console.screen());
  expectMissingFilesScreen(backend.shown());
  // At least 36 ticks pass while the message is shown.
  EXPECT_GE(backend.now() - before, ticksToMillis(36)) << "shown for two seconds";
}

// KNOW.REV is removed, so the failure comes right after the vital statistics. F2 arrives during
// the message's pause, and the session still ends as a failure that keeps the same lines.
TEST_F(SessionDriverTest, QuitKeyDuringTheMissingFilesPauseOnlyShortensIt) {
  writeFileBytes("KORVELIN.CFG", "EPSON\r\nAcme Tools\r\n");
  std::filesystem::remove("KNOW.REV");
  typePerson(kFirstPerson, "n\r");
  bool pressed = false;
  backend.setPresentHook([&](const Screen& screen) {
    if (!pressed && shows(screen, 10, 15, kMissingFilesText[0])) {
      backend.press(extendedKey(scan::F2), testing::Arrival::DuringWait);
      pressed = true;
    }
  });
  const SessionEnd end = runSession(console);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_EQ(end.linesToKeep, missingFilesLinesKept(directory.path()));
  expectMissingFilesScreen(console.screen());
}

}  // namespace
}  // namespace korvelin
