/*
 * Tests askInitials, the prompt that reads an employee's initials, and writeReportFile and
 * saveReportFile, which save the report under those initials. Every test first scripts keys into a
 * ScriptedBackend and then runs the code through a Console built on it. Results are read back from
 * the console's screen image, the bells it rang, the screens kept at each key wait and the files
 * that appear on disk. ReportFileTest adds a fresh working directory, so each name such as
 * "AB.prn" is made there. A test whose keys run out before the code stops waiting sees
 * ScriptExhausted, and it inspects the screen left at that wait.
 */
#include "session/initials_prompt.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "console/paste.h"
#include "files/report.h"
#include "files/report_file.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::directoryListing;
using testing::fileBytes;
using testing::ScriptedBackend;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// Forty characters long. Printed from column 5, the prompt puts the first typed character in
// column 45, so 36 characters fit on row 10 before the answer wraps.
const std::string kPrompt = "What are the initials of the employee ? ";

// Each test gets its own backend and console. Keys must be scripted before ask(), because
// askInitials reads them from the backend.
struct InitialsTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};

  // The prompt at (10, 5), as writeReportFile places it.
  std::string ask() {
    // Clearing first means nothing but the prompt and its answer is on the screen that the rows
    // are compared against.
    console.clearScreen();
    console.moveCursor(10, 5);
    return askInitials(console);
  }
  // Returns `count` characters of row `r` starting at column `from`. The defaults give the whole
  // 80-column row.
  std::string row(int r, int from = 1, int count = 80) const {
    return console.screen().text(r, from, count);
  }
};

TEST_F(InitialsTest, PlainInitialsAreEchoedAndEndWithOneLineEnd) {
  backend.type("AB\r");
  EXPECT_EQ(ask(), "AB");
  EXPECT_EQ(row(10, 5, 42), kPrompt + "AB");
  // One line end after Enter leaves the cursor at the start of row 11.
  EXPECT_EQ(console.cursorRow(), 11);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_TRUE(backend.bells().empty());
}

// The refused answer stays on row 10, row 11 is left blank, the message goes on row 12 and the
// prompt is asked again on row 13. Its accepted answer moves the cursor to row 14.
TEST_F(InitialsTest, CommaIsRefusedWithRedoFromStartAndThePromptBelow) {
  backend.type("A,B\rAB\r");
  EXPECT_EQ(ask(), "AB");
  EXPECT_EQ(row(10, 5, 43), kPrompt + "A,B");
  EXPECT_EQ(row(11), std::string(80, ' '));
  EXPECT_EQ(row(12, 1, 16), "Redo from start ");
  EXPECT_EQ(row(13, 1, 42), kPrompt + "AB");
  EXPECT_EQ(console.cursorRow(), 14);
}

TEST_F(InitialsTest, FieldRulesOnTypedAnswers) {
  struct Case {
    const char* typed;
    const char* initials;
    int redos;  // answers refused before "AB" is taken
  };
  // These cases cover four rules. Surrounding spaces are trimmed, and double quotes keep a comma
  // and inner spaces. Text after a closing quote earns one redo. An unclosed quote takes the rest
  // of the line, and unquoted inner spaces are kept.
  const std::vector<Case> cases = {
      {"  AB  \r", "AB", 0},       {"\"A,B\"\r", "A,B", 0}, {"  \"J K\"   \r", "J K", 0},
      {"\"AB\" x\rAB\r", "AB", 1}, {"\"CD\r", "CD", 0},     {"A B\r", "A B", 0},
  };
  // Each case gets a new backend and console, so bells, screen rows and unread keys from one case
  // cannot affect the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    ScriptedBackend keys;
    Console screen(keys);
    keys.type(c.typed);
    screen.moveCursor(10, 5);
    EXPECT_EQ(askInitials(screen), c.initials);
    // Compares whether the redo message appeared with whether the case expects a redo, so a redo
    // that should not happen fails too.
    EXPECT_EQ(screen.screen().text(12, 1, 15) == "Redo from start", c.redos == 1);
    // Every scripted key was read. An answer taken too early would leave keys unread, and an extra
    // question would run out of keys.
    EXPECT_TRUE(keys.scriptDone());
  }
}

TEST_F(InitialsTest, UnsafeNamesAreRefused) {
  // The list holds empty, blank and empty quoted answers, dot names, names holding a slash and a
  // long name. The long name is 252 characters, which makes 256 with ".prn".
  const std::vector<std::string> typed = {"\r",
                                          "   \r",
                                          "\"\"\r",
                                          ".\r",
                                          "..\r",
                                          "\"..\"\r",
                                          "a/b\r",
                                          "../AB\r",
                                          "\"/etc/passwd\"\r",
                                          std::string(252, 'x') + "\r"};
  for (const std::string& answer : typed) {
    SCOPED_TRACE("typed: " + answer.substr(0, 20));
    ScriptedBackend keys;
    Console screen(keys);
    // After each refused answer, "AB" follows so that the prompt has an answer it takes.
    keys.type(answer + "AB\r");
    screen.moveCursor(10, 5);
    EXPECT_EQ(askInitials(screen), "AB");
    // A long answer wraps over several rows, so the row that holds the message varies and rows 12
    // to 24 are all searched.
    bool redo = false;
    for (int r = 12; r <= 24; ++r)
      redo = redo || screen.screen().text(r, 1, 15) == "Redo from start";
    EXPECT_TRUE(redo);
  }
}

TEST_F(InitialsTest, The256thKeyBeepsAndIsNotShown) {
  // 255 characters from column 45 of row 10 end in column 59 of row 13.
  backend.type(std::string(255, 'x') + "y\r" + "AB\r");
  EXPECT_EQ(ask(), "AB");
  ASSERT_EQ(backend.bells().size(), 1u);
  // Row 10 holds columns 45 to 80, that is 36 x's, rows 11 and 12 hold 80 each, and 255 - 196 = 59
  // are left for row 13.
  EXPECT_EQ(row(10, 45, 36), std::string(36, 'x'));
  EXPECT_EQ(row(13), std::string(59, 'x') + std::string(21, ' '));
  // 259 characters with ".prn": too long a name, so the answer is refused.
  EXPECT_EQ(row(15, 1, 15), "Redo from start");
  // The prompt comes back two rows under the message.
  EXPECT_EQ(row(16, 1, 42), kPrompt + "AB");
}

TEST_F(InitialsTest, BackspaceRemovesTheLastCharacterAndBlanksIt) {
  backend.type("ABC\b\r");
  EXPECT_EQ(ask(), "AB");
  // Backspace also blanks the column it leaves, so column 47 shows a space, not the 'C'.
  EXPECT_EQ(row(10, 45, 3), "AB ");
}

TEST_F(InitialsTest, BackspaceAcrossTheRowEdge) {
  // 36 characters fill row 10 to column 80; the 37th goes to row 11.
  backend.type(std::string(36, 'a') + "b" + "\b\bZ\r");
  EXPECT_EQ(ask(), std::string(35, 'a') + "Z");
  EXPECT_EQ(row(10, 80, 1), "Z");
  EXPECT_EQ(row(11, 1, 1), " ");
}

TEST_F(InitialsTest, OtherKeysBeepAndAreNotKept) {
  // Tab, the Left arrow and Escape each ring the bell once, which gives three bells, and none of
  // them is echoed or kept.
  backend.type("A\t");
  backend.press(extendedKey(scan::Left));
  backend.type(
      "\x1b"
      "B\r");
  EXPECT_EQ(ask(), "AB");
  EXPECT_EQ(backend.bells().size(), 3u);
  EXPECT_EQ(row(10, 45, 3), "AB ");
}

TEST_F(InitialsTest, APasteIsTypedUpToItsFirstLineEndWhichIsNotEnter) {
  backend.press(
      pasteKey("J\x1b"
               "D\rXY\r"));
  backend.type("K\r");
  EXPECT_EQ(ask(), "JDK");
  // The paste did not end the answer, so 'K' is still typed on the same line before Enter.
  EXPECT_EQ(row(10, 5, 44), kPrompt + "JDK ");
  EXPECT_TRUE(backend.bells().empty());
}

TEST_F(InitialsTest, APastedTabIsLeftOutNotTypedAsASpace) {
  // Unlike the prompts' field, where a pasted Tab separates words.
  backend.press(pasteKey("J\tD"));
  backend.type("\r");
  EXPECT_EQ(ask(), "JD");
  // No gap appears between J and D: the Tab adds nothing to the answer or the screen.
  EXPECT_EQ(row(10, 5, 43), kPrompt + "JD ");
  EXPECT_TRUE(backend.bells().empty());
}

TEST_F(InitialsTest, APasteThatDoesNotFitBeepsOnce) {
  // 255 x's fit and the remaining 45 give a single bell for the whole paste, not one bell per
  // character.
  backend.press(pasteKey(std::string(300, 'x')));
  backend.type("\r");
  // The 255-character answer is refused because the name is too long, so "AB" answers the second
  // prompt.
  backend.type("AB\r");
  EXPECT_EQ(ask(), "AB");
  EXPECT_EQ(backend.bells().size(), 1u);
  EXPECT_EQ(row(13), std::string(59, 'x') + std::string(21, ' '));
}

TEST_F(InitialsTest, BackspaceOnAnEmptyAnswerBeepsAndLeavesThePrompt) {
  // Backspace with nothing typed rings the bell and does not erase any part of the prompt.
  backend.type("\bAB\r");
  EXPECT_EQ(ask(), "AB");
  EXPECT_EQ(backend.bells().size(), 1u);
  EXPECT_EQ(row(10, 5, 42), kPrompt + "AB");
}

TEST_F(InitialsTest, F2EndsTheProgram) {
  backend.type("A");
  backend.press(extendedKey(scan::F2));
  // F2 leaves askInitials by throwing QuitRequested, even with 'A' already typed.
  EXPECT_THROW(ask(), QuitRequested);
}

// --- the file -------------------------------------------------------------

Appraisal someAppraisal() {
  // Every area is rated at the first value of the scale, and each comment list counts one comment.
  Appraisal a;
  a.companyName = "Acme";
  a.dateLine = "March  5, 2024";
  a.employeeName = "Ann Brown";
  a.socialSecurityNumber = "123-45-6789";
  for (int area = 1; area <= kAreaCount; ++area) rateArea(a, area, kRatingScale[0]);
  a.improvementComments.count = 1;
  a.strengthComments.count = 1;
  return a;
}

// Gives the bytes writeReport makes for a file sink with " " as the first line. Saved files are
// compared with them.
std::string fileReport(const Appraisal& appraisal) {
  ReportSink sink = ReportSink::file();
  writeReport(appraisal, sink, " ");
  return sink.bytes();
}

// The mask keeps the permission bits and drops the file-type bits. A failed stat is recorded as a
// failed expectation that names the file.
mode_t modeOf(const std::string& name) {
  struct stat info {};
  EXPECT_EQ(::stat(name.c_str(), &info), 0) << name;
  return info.st_mode & 07777;
}

struct ReportFileTest : InitialsTest {
  // Made per test, so the file listings show only what the test itself created.
  TempWorkingDirectory dir;
};

// identifyFile reports no error here, and the identity it fills for an existing file is handed to
// saveReportFile along with the name.
std::optional<FileIdentity> identityOf(const std::string& name) {
  std::optional<FileIdentity> identity;
  EXPECT_FALSE(identifyFile(name, identity)) << name;
  return identity;
}

TEST_F(ReportFileTest, WritesTheReportAsInitialsPrnForTheOwnerOnly) {
  backend.type("AB\r");
  // The report goes to AB.prn, and AB.pdf and AB.txt are written beside it.
  EXPECT_EQ(writeReportFile(console, someAppraisal()).fileName, "AB.prn");
  EXPECT_EQ(row(10, 5, 42), kPrompt + "AB");
  EXPECT_EQ(directoryListing(dir.path()), "AB.pdf\nAB.prn\nAB.txt\n");
  EXPECT_EQ(fileBytes("AB.prn"), fileReport(someAppraisal()));
  // Readable and writable by the owner only, whatever the process's default mode would give.
  EXPECT_EQ(modeOf("AB.prn"), 0600u);
}

TEST_F(ReportFileTest, ReplacesAnEarlierFileWholeWhenTheUserAgrees) {
  // A 100000-byte earlier file with mode 0644 shows that the new report replaces it whole, with no
  // old tail left, and that the mode is reset to 0600.
  writeFileBytes("AB.prn", std::string(100000, 'o'));
  ::chmod("AB.prn", 0644);
  // Spaces around the initials are trimmed, and "y" answers the question about replacing AB.prn.
  backend.type("  AB \ry\r");
  writeReportFile(console, someAppraisal());
  EXPECT_EQ(row(12, 1, 42), "AB.prn already exists. Replace it? (Y/N) y");
  EXPECT_EQ(directoryListing(dir.path()), "AB.pdf\nAB.prn\nAB.txt\n");
  EXPECT_EQ(fileBytes("AB.prn"), fileReport(someAppraisal()));
  EXPECT_EQ(modeOf("AB.prn"), 0600u);
}

TEST_F(ReportFileTest, AFailedWriteKeepsTheEarlierFileAndLeavesNoTemporary) {
  writeFileBytes("AB.prn", "earlier report");
  // The file size limit makes the write fail part of the way through, as a
  // full disk would, for root too. The signal it raises is ignored so that
  // the write reports the error instead.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // A 1000-byte limit against 5000 bytes of content makes the write stop partway.
  rlimit small = saved;
  small.rlim_cur = 1000;
  struct sigaction ignore {
  }, previous{};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &previous), 0);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  const PlacementResult result =
      saveReportFile("AB.prn", std::string(5000, 'n'), identityOf("AB.prn"));
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::sigaction(SIGXFSZ, &previous, nullptr);

  EXPECT_EQ(result.placement, Placement::Failed);
  EXPECT_EQ(result.error, std::errc::file_too_large);
  EXPECT_EQ(fileBytes("AB.prn"), "earlier report");
  // Only the earlier file is left, and no partly written file remains beside it.
  EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n");
}

TEST_F(ReportFileTest, AReadOnlyDirectoryKeepsTheEarlierFile) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write into a read-only directory";
  writeFileBytes("AB.prn", "earlier report");
  ::chmod(dir.path().c_str(), 0555);
  const PlacementResult result = saveReportFile("AB.prn", "new report", identityOf("AB.prn"));
  ::chmod(dir.path().c_str(), 0755);
  EXPECT_EQ(result.placement, Placement::Failed);
  EXPECT_EQ(result.error, std::errc::permission_denied);
  EXPECT_EQ(fileBytes("AB.prn"), "earlier report");
}

TEST_F(ReportFileTest, AFailureShowsTheReasonAndWaitsForAKey) {
  // A directory of that name cannot be replaced by the report.
  std::filesystem::create_directory("AB.prn");
  writeFileBytes("AB.prn/kept", "x");
  // "Y" agrees to replace. The script then ends at the failure message's key wait, which is why
  // ScriptExhausted is expected.
  backend.type("AB\rY\r");
  EXPECT_THROW(writeReportFile(console, someAppraisal()), testing::ScriptExhausted);
  EXPECT_EQ(row(10, 5, 40), "The report could not be saved in AB.prn:");
  EXPECT_EQ(row(11, 5, 14), "Is a directory");
  EXPECT_EQ(row(13, 5, 41), "Press any key to type the initials again.");
  EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n");
  // The directory and its contents are left as they were.
  EXPECT_EQ(fileBytes("AB.prn/kept"), "x");
}

TEST_F(ReportFileTest, AfterAFailureTheInitialsAreAskedAgain) {
  std::filesystem::create_directory("AB.prn");
  backend.type(
      "AB\r"
      "Y\r"
      "x"
      "CD\r");
  EXPECT_EQ(writeReportFile(console, someAppraisal()).fileName, "CD.prn");
  EXPECT_EQ(row(10, 5, 42), kPrompt + "CD");
  // The AB.prn directory remains, and the report and its copies go under CD.
  EXPECT_EQ(directoryListing(dir.path()), "AB.prn\nCD.pdf\nCD.prn\nCD.txt\n");
  EXPECT_EQ(fileBytes("CD.prn"), fileReport(someAppraisal()));
}

TEST_F(ReportFileTest, F2AtTheFailureMessageEndsTheProgram) {
  std::filesystem::create_directory("AB.prn");
  backend.type("AB\rY\r");
  // F2 comes at the failure message's key wait and throws QuitRequested without writing any file.
  backend.press(extendedKey(scan::F2));
  EXPECT_THROW(writeReportFile(console, someAppraisal()), QuitRequested);
  EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n");
}

// --- an earlier file of the same name -------------------------------------

const std::string kQuestion = "AB.prn already exists. Replace it? (Y/N) ";

TEST_F(ReportFileTest, TheReplaceQuestionIsJudgedByTheLastLetterInUpperCase) {
  const struct {
    const char* answer;
    bool replaces;
  } cases[] = {{"y", true}, {"Y", true},    {"ny", true}, {"N", false},
               {"", false}, {"yes", false}, {"x", false}, {"yn", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("answer: \"") + c.answer + "\"");
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    writeFileBytes("AB.prn", "earlier report");
    keys.type(std::string("AB\r") + c.answer + "\r");
    // A declined replace asks for the initials again, so another answer is needed.
    if (!c.replaces) keys.type("CD\r");
    const std::string written = writeReportFile(screen, someAppraisal()).fileName;

    // Below the prompt, after an empty row, the answer read after the question.
    const Screen& asked = keys.screensAtKeyWaits().at(3);
    EXPECT_EQ(asked.text(10, 5, 42), kPrompt + "AB");
    EXPECT_EQ(asked.text(11), std::string(80, ' '));
    EXPECT_EQ(asked.text(12), kQuestion + std::string(80 - kQuestion.size(), ' '));
    EXPECT_EQ(asked.cursor.row, 12);
    // The question is 41 characters, so the cursor waits in column 42.
    EXPECT_EQ(asked.cursor.column, 42);
    if (c.replaces) {
      EXPECT_EQ(written, "AB.prn");
      EXPECT_EQ(fileBytes("AB.prn"), fileReport(someAppraisal()));
      EXPECT_EQ(directoryListing(fresh.path()), "AB.pdf\nAB.prn\nAB.txt\n");
    } else {
      // The initials are asked again on a cleared screen.
      EXPECT_EQ(written, "CD.prn");
      EXPECT_EQ(fileBytes("AB.prn"), "earlier report");
      EXPECT_EQ(directoryListing(fresh.path()), "AB.prn\nCD.pdf\nCD.prn\nCD.txt\n");
      EXPECT_EQ(screen.screen().text(10, 5, 42), kPrompt + "CD");
      // Row 12 is blank, so the question was cleared along with the rest of the screen.
      EXPECT_EQ(screen.screen().text(12), std::string(80, ' '));
    }
    EXPECT_TRUE(keys.scriptDone());
  }
}

// Another copy of the program saves under the same name while the question
// waits for its answer: the agreement was about the earlier file, so it does
// not hold for the new one.
TEST_F(ReportFileTest, AFileThatChangedWhileTheQuestionWaitedIsNeverReplacedUnasked) {
  const struct {
    const char* name;
    bool removed;              // else replaced by another file
    const char* secondAnswer;  // nullptr: not asked again
    const char* expectedAB;    // nullptr: our report
  } cases[] = {
      {"replaced meanwhile, replaced again when agreed", false, "Y", nullptr},
      {"replaced meanwhile, kept when declined", false, "N", "another copy's report"},
      {"removed meanwhile, saved without a second question", true, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    writeFileBytes("AB.prn", "earlier report");
    bool acted = false;
    // Runs on each screen presented. The first time row 12 shows the question it changes AB.prn
    // once, and `acted` keeps it from acting twice.
    keys.setPresentHook([&](const Screen& shown) {
      if (acted || shown.text(12, 1, 41) != kQuestion) return;
      acted = true;
      if (c.removed) {
        std::filesystem::remove("AB.prn");
      } else {
        writeFileBytes("other", "another copy's report");
        std::filesystem::rename("other", "AB.prn");
      }
    });
    // "Y" answers the first question, given while AB.prn still held the earlier report.
    keys.type("AB\rY\r");
    // The second answer is needed only when the changed file makes the question come again.
    if (c.secondAnswer != nullptr) keys.type(std::string(c.secondAnswer) + "\r");
    // A declined second question leads back to the prompt, which CD answers.
    if (c.expectedAB != nullptr) keys.type("CD\r");
    writeReportFile(screen, someAppraisal());
    EXPECT_TRUE(acted);
    EXPECT_TRUE(keys.scriptDone());
    if (c.secondAnswer != nullptr) {
      // Waits 0 to 2 read "AB\r" and waits 3 and 4 read "Y\r", so wait 5 shows the question asked
      // again on row 14, below the first question with its answer.
      const Screen& askedAgain = keys.screensAtKeyWaits().at(5);
      EXPECT_EQ(askedAgain.text(12, 1, 42), kQuestion + "Y");
      EXPECT_EQ(askedAgain.text(14, 1, 41), kQuestion);
    }
    EXPECT_EQ(fileBytes("AB.prn"),
              c.expectedAB != nullptr ? std::string(c.expectedAB) : fileReport(someAppraisal()));
    EXPECT_EQ(directoryListing(fresh.path()), c.expectedAB != nullptr
                                                  ? "AB.prn\nCD.pdf\nCD.prn\nCD.txt\n"
                                                  : "AB.pdf\nAB.prn\nAB.txt\n");
  }
}

TEST_F(ReportFileTest, WithoutAnEarlierFileNothingIsAsked) {
  backend.type("AB\r");
  EXPECT_EQ(writeReportFile(console, someAppraisal()).fileName, "AB.prn");
  for (const Screen& shown : backend.screensShown()) {
    // Row 12, where the question would go, stays blank on every screen.
    EXPECT_EQ(shown.text(12), std::string(80, ' '));
  }
  EXPECT_TRUE(backend.scriptDone());
}

// --- file names in the locale's character set ------------------------------

// The program's character type is LC_CTYPE as set at its start; each test
// sets it for its own length.
class CharacterTypeInUse {
 public:
  // The current name is copied into a string, because the pointer setlocale returns may be
  // overwritten by the next setlocale call.
  explicit CharacterTypeInUse(const char* name) : before_(std::setlocale(LC_CTYPE, nullptr)) {
    // True only if the locale was accepted, and tests assert this before relying on it.
    loaded_ = std::setlocale(LC_CTYPE, name) != nullptr;
  }
  // Puts back the earlier character type so later tests run under it.
  ~CharacterTypeInUse() { std::setlocale(LC_CTYPE, before_.c_str()); }
  bool loaded() const { return loaded_; }

 private:
  std::string before_;
  bool loaded_ = false;
};

// Initials typed with accents name the file as the locale writes them; the
// screen and the returned name keep the typed text.
TEST_F(ReportFileTest, TypedInitialsNameTheFileInTheLocalesCharacterSet) {
  const struct {
    const char* locale;
    const char* file;
    const char* stem;
  } cases[] = {{"C.UTF-8", "\xc3\x89\xc3\xbc.prn", "\xc3\x89\xc3\xbc"}, {"C", "Eu.prn", "Eu"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const CharacterTypeInUse characterType(c.locale);
    ASSERT_TRUE(characterType.loaded());
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    keys.type("\x90\x81\r");  // É, ü
    // The returned name keeps the typed bytes whatever the file is called on disk.
    EXPECT_EQ(writeReportFile(screen, someAppraisal()).fileName, "\x90\x81.prn");
    EXPECT_EQ(screen.screen().text(10, 5, 42), kPrompt + "\x90\x81");
    const std::string stem(c.stem);
    EXPECT_EQ(directoryListing(fresh.path()), stem + ".pdf\n" + stem + ".prn\n" + stem + ".txt\n");
    EXPECT_EQ(fileBytes(c.file), fileReport(someAppraisal()));
  }
}

// Two typings that the locale writes alike name one file: the earlier report
// is replaced only when the user agrees.
TEST_F(ReportFileTest, InitialsWrittenAlikeInTheLocaleAskBeforeReplacing) {
  const CharacterTypeInUse characterType("C");
  writeFileBytes("Eu.prn", "earlier report");
  // In the C locale the typed keys name Eu.prn, which exists already. "N" declines, and CD is then
  // typed.
  backend.type("\x90\x81\rN\rCD\r");
  EXPECT_EQ(writeReportFile(console, someAppraisal()).fileName, "CD.prn");
  EXPECT_EQ(fileBytes("Eu.prn"), "earlier report");
  // As before, wait 3 is the answer to the question.
  const Screen& asked = backend.screensAtKeyWaits().at(3);
  // The question shows the name as typed, not as it is spelled on disk.
  EXPECT_EQ(asked.text(12, 1, 40), "\x90\x81.prn already exists. Replace it? (Y/N)");
}

// Initials are judged by the name they make on disk: a look-alike slash
// (÷ in the C locale) or a name too long in UTF-8's bytes is refused.
TEST_F(InitialsTest, InitialsAreJudgedByTheirNameInTheLocale) {
  const struct {
    const char* locale;
    std::string typed;
  } cases[] = {{"C",
                "A\xf6"
                "B"},                                   // A÷B would be A/B
               {"C.UTF-8", std::string(126, '\x82')}};  // 252 bytes of é + ".prn"
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    const CharacterTypeInUse characterType(c.locale);
    ASSERT_TRUE(characterType.loaded());
    ScriptedBackend keys;
    Console screen(keys);
    // "AB" follows the refused answer so that askInitials returns.
    keys.type(c.typed + "\rAB\r");
    screen.moveCursor(10, 5);
    EXPECT_EQ(askInitials(screen), "AB");
    // The message row varies with how far the answer wrapped, so a range of rows is searched.
    bool redo = false;
    for (int r = 12; r <= 24; ++r) {
      redo = redo || screen.screen().text(r, 1, 15) == "Redo from start";
    }
    EXPECT_TRUE(redo);
  }
}

}  // namespace
}  // namespace korvelin
