#include "session/configuration.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "files/configuration_file.h"
#include "record/error_policy.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::Arrival;
using testing::directoryListing;
using testing::dump;
using testing::fileBytes;
using testing::rowText;
using testing::ScriptedBackend;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// The first screen the user was shown with `text` at (row, column).
const Screen* firstShownWith(const ScriptedBackend& backend, int row, int column,
                             std::string_view text) {
  for (const Screen& screen : backend.screensShown()) {
    if (rowText(screen, row, column, static_cast<int>(text.size())) == text) return &screen;
  }
  return nullptr;
}

bool isRed(const Cell& cell) { return cell.foreground == 15 && cell.background == 12; }
bool isGreen(const Cell& cell) { return cell.foreground == 10 && cell.background == 0; }

struct ConfigurationTest : ::testing::Test {
  TempWorkingDirectory directory;
  ScriptedBackend backend;
  Console console{backend};
  Appraisal appraisal;

  // The screen as the program leaves it at start-up.
  ConfigurationTest() {
    console.clearScreen();
    console.setColor(10, 0);
    console.setCursorVisible(false);
  }
};

TEST_F(ConfigurationTest, FirstUseAsksWritesTheFileAndReadsItBack) {
  backend.type("1\r");
  backend.type("Acme Tools\r");
  const Millis start = backend.now();
  loadConfiguration(console, appraisal);

  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "EPSON\r\nAcme Tools\r\n");
  EXPECT_EQ(directoryListing("."), "KORVELIN.CFG\n");
  EXPECT_EQ(appraisal.printerType, "EPSON");
  EXPECT_EQ(appraisal.companyName, "Acme Tools");
  EXPECT_TRUE(backend.scriptDone());

  // The three lines from row 1 of the start-up screen, shown for two seconds.
  const Screen& missing = backend.screensShown().at(0);
  const std::string missingLines[] = {
      "The KORVELIN.CFG file does not exist, and we must determine the type",
      "of printer you will be using with this application.  We will also ask",
      "you for your company's name.",
  };
  for (int row = 1; row <= 3; ++row) {
    SCOPED_TRACE(row);
    const std::string& line = missingLines[row - 1];
    EXPECT_EQ(rowText(missing, row), line + std::string(80 - line.size(), ' '));
  }
  EXPECT_TRUE(isGreen(missing.at(1, 1)));
  EXPECT_GE(backend.now() - start, ticksToMillis(36));

  const Screen* printer = firstShownWith(backend, 9, 15, "Please choose 1 or 2");
  ASSERT_NE(printer, nullptr);
  EXPECT_EQ(rowText(*printer, 3, 10, 50), "Please indicate the type of printer you are using.");
  EXPECT_EQ(rowText(*printer, 5, 15, 26), "(1) Epson type of printer.");
  EXPECT_EQ(rowText(*printer, 7, 15, 36), "(2) IBM Pro Printer type of printer.");
  EXPECT_TRUE(isGreen(printer->at(9, 15)));
  EXPECT_TRUE(isRed(printer->at(9, 37))) << "the one-cell bar";
  EXPECT_FALSE(isRed(printer->at(9, 38)));
  EXPECT_EQ(printer->cursor.row, 9);
  EXPECT_EQ(printer->cursor.column, 37);
  EXPECT_TRUE(printer->cursor.visible);

  const Screen* company = firstShownWith(backend, 15, 10, "COMPANY: ");
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(rowText(*company, 13, 10, 71),
            "Please enter your company name - this will be printed on the appraisal.");
  for (int column = 20; column <= 54; ++column) {
    SCOPED_TRACE(column);
    EXPECT_TRUE(isRed(company->at(15, column)));
  }
  EXPECT_FALSE(isRed(company->at(15, 55)));
  EXPECT_EQ(company->cursor.column, 20);

  // The name as typed, white on red, just before Enter.
  const Screen* typed = firstShownWith(backend, 15, 20, "Acme Tools");
  ASSERT_NE(typed, nullptr);
  EXPECT_TRUE(isRed(typed->at(15, 20)));

  // The set-up ends on a cleared screen; the cursor stays shown.
  EXPECT_EQ(rowText(console.screen(), 15), std::string(80, ' '));
  EXPECT_TRUE(console.screen().cursor.visible);
}

TEST_F(ConfigurationTest, PrinterAnswersByTheirNumberAndAskedAgainUntilOneOrTwo) {
  struct Case {
    std::vector<const char*> answers;
    const char* printerType;
    int questionsShown;
  };
  const Case cases[] = {
      {{"1"}, "EPSON", 1},
      {{"2"}, "IBM", 1},
      {{"1.0"}, "EPSON", 1},
      {{" 1"}, "EPSON", 1},
      {{"1st"}, "EPSON", 1},
      {{"3", "2"}, "IBM", 2},
      {{"0", "", "x", "1"}, "EPSON", 4},
      {{"2.5", "12", "-1", "2"}, "IBM", 4},
  };
  for (const Case& c : cases) {
    std::string trace;
    for (const char* answer : c.answers) trace += std::string("[") + answer + "]";
    SCOPED_TRACE(trace);
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    Appraisal record;
    for (const char* answer : c.answers) keys.type(std::string(answer) + "\r");
    keys.type("Acme\r");
    loadConfiguration(screen, record);
    EXPECT_EQ(record.printerType, c.printerType);
    EXPECT_EQ(record.companyName, "Acme");
    EXPECT_EQ(fileBytes("KORVELIN.CFG"), std::string(c.printerType) + "\r\nAcme\r\n");
    EXPECT_TRUE(keys.scriptDone());
    // Each time the question is asked, the first key of the answer is
    // awaited on a freshly drawn question with an empty bar.
    int questions = 0;
    for (const Screen& shown : keys.screensShown()) {
      if (rowText(shown, 9, 15, 20) == "Please choose 1 or 2" && shown.cursor.column == 37 &&
          shown.at(9, 37).code == ' ') {
        ++questions;
      }
    }
    EXPECT_EQ(questions, c.questionsShown);
  }
}

TEST_F(ConfigurationTest, AnswerTwoWritesIbm) {
  backend.type("2\rAcme Tools\r");
  loadConfiguration(console, appraisal);
  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "IBM\r\nAcme Tools\r\n");
  EXPECT_EQ(appraisal.printerType, "IBM");
}

TEST_F(ConfigurationTest, ACompanyNameWithACommaIsWrittenQuotedAndReadWhole) {
  backend.type("1\rBaker, Lane & Co.\r");
  loadConfiguration(console, appraisal);
  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "EPSON\r\n\"Baker, Lane & Co.\"\r\n");
  EXPECT_EQ(appraisal.companyName, "Baker, Lane & Co.");

  // And every later start reads it whole too.
  Appraisal later;
  loadConfiguration(console, later);
  EXPECT_EQ(later.companyName, "Baker, Lane & Co.");
}

TEST_F(ConfigurationTest, LeadingSpacesAreKeptInTheFileButNotInTheValue) {
  backend.type("1\r  Acme\r");
  loadConfiguration(console, appraisal);
  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "EPSON\r\n  Acme\r\n");
  EXPECT_EQ(appraisal.companyName, "Acme");
}

TEST_F(ConfigurationTest, AnExistingFileIsReadWithoutAnyQuestion) {
  writeFileBytes("KORVELIN.CFG", "epson\r\nAcme Tools\r\nthird line\r\n");
  const Millis start = backend.now();
  loadConfiguration(console, appraisal);
  EXPECT_EQ(appraisal.printerType, "epson");
  EXPECT_EQ(appraisal.companyName, "Acme Tools");
  EXPECT_EQ(backend.now(), start);
  EXPECT_EQ(rowText(console.screen(), 1), std::string(80, ' '));
  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "epson\r\nAcme Tools\r\nthird line\r\n");
}

TEST_F(ConfigurationTest, TheFileIsFoundWithoutRegardToLetterCaseExactNameFirst) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> files;
    const char* companyName;
  };
  const Case cases[] = {
      {"lower case", {{"korvelin.cfg", "IBM\r\nLower\r\n"}}, "Lower"},
      {"mixed case", {{"Korvelin.Cfg", "IBM\r\nMixed\r\n"}}, "Mixed"},
      {"exact name wins",
       {{"korvelin.cfg", "IBM\r\nLower\r\n"}, {"KORVELIN.CFG", "IBM\r\nExact\r\n"}},
       "Exact"},
      {"a longer name does not match", {{"KORVELIN.CFG.bak", "IBM\r\nBackup\r\n"}}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    Appraisal record;
    for (const auto& [name, bytes] : c.files) writeFileBytes(name, bytes);
    if (c.companyName == nullptr) {
      keys.type("1\rNew\r");
      loadConfiguration(screen, record);
      EXPECT_EQ(record.companyName, "New") << "the set-up ran";
    } else {
      loadConfiguration(screen, record);
      EXPECT_EQ(record.companyName, c.companyName);
      EXPECT_EQ(record.printerType, "IBM");
      EXPECT_TRUE(keys.screensShown().empty()) << "no set-up";
    }
  }
}

// A file that ends before its second field is taken for a missing one, but
// it may be someone's own writing (a hand-written file with LF line ends
// reads as one field): it is moved aside under a free name with its bytes,
// never replaced, and the set-up screen says where it went.
TEST_F(ConfigurationTest, AFileEndingBeforeItsSecondFieldIsMovedAsideAndTold) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> files;  // the first is the unusable one
    const char* keptAs;
  };
  const Case cases[] = {
      {"LF line ends", {{"KORVELIN.CFG", "IBM\nBig Company Ltd\n"}}, "KORVELIN.CFG.bad"},
      {"one line", {{"KORVELIN.CFG", "IBM\r\n"}}, "KORVELIN.CFG.bad"},
      {"empty", {{"KORVELIN.CFG", ""}}, "KORVELIN.CFG.bad"},
      {"an earlier one kept",
       {{"KORVELIN.CFG", "IBM\nSecond\n"}, {"KORVELIN.CFG.bad", "IBM\nFirst\n"}},
       "KORVELIN.CFG.bad2"},
      {"two earlier ones kept",
       {{"KORVELIN.CFG", "EPSON"}, {"KORVELIN.CFG.bad", "1"}, {"KORVELIN.CFG.bad2", "2"}},
       "KORVELIN.CFG.bad3"},
      {"found in lower case", {{"korvelin.cfg", "IBM\nLower Ltd\n"}}, "korvelin.cfg.bad"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    Appraisal record;
    for (const auto& [name, bytes] : c.files) writeFileBytes(name, bytes);
    keys.type("1\rAcme\r");
    loadConfiguration(screen, record);

    EXPECT_EQ(record.printerType, "EPSON");
    EXPECT_EQ(record.companyName, "Acme");
    EXPECT_EQ(fileBytes("KORVELIN.CFG"), "EPSON\r\nAcme\r\n");
    EXPECT_EQ(fileBytes(c.keptAs), c.files[0].second) << "moved with its bytes";
    std::vector<std::string> expected = {"KORVELIN.CFG", c.keptAs};
    for (std::size_t k = 1; k < c.files.size(); ++k) {
      EXPECT_EQ(fileBytes(c.files[k].first), c.files[k].second) << "an earlier one untouched";
      expected.push_back(c.files[k].first);
    }
    std::sort(expected.begin(), expected.end());
    std::string listing;
    for (const std::string& name : expected) listing += name + "\n";
    EXPECT_EQ(directoryListing("."), listing);

    // Told below the questions while they are answered, in the ordinary colours.
    const Screen* company = firstShownWith(keys, 15, 10, "COMPANY: ");
    ASSERT_NE(company, nullptr);
    EXPECT_EQ(rowText(*company, 22, 10, 69),
              "A KORVELIN.CFG that does not give both settings was found; it is kept");
    const std::string second =
        std::string("as ") + c.keptAs + ", and the answers below make a new one.";
    EXPECT_EQ(rowText(*company, 23, 10, static_cast<int>(second.size())), second);
    EXPECT_TRUE(isGreen(company->at(22, 10)));
    EXPECT_TRUE(isGreen(company->at(23, 10)));
  }
}

// No notice where there was no file.
TEST_F(ConfigurationTest, AMissingFileMovesNothingAndTellsNothingMore) {
  backend.type("1\rAcme\r");
  loadConfiguration(console, appraisal);
  EXPECT_EQ(directoryListing("."), "KORVELIN.CFG\n");
  const Screen* company = firstShownWith(backend, 15, 10, "COMPANY: ");
  ASSERT_NE(company, nullptr);
  EXPECT_EQ(rowText(*company, 22), std::string(80, ' '));
  EXPECT_EQ(rowText(*company, 23), std::string(80, ' '));
}

// When the file cannot be moved aside (here every free name is taken) the
// set-up does not run: the program ends naming the file, which is untouched.
TEST_F(ConfigurationTest, AnUnusableFileThatCannotBeMovedAsideEndsWithoutAskingAndIsKept) {
  writeFileBytes("KORVELIN.CFG", "IBM\nBig Company Ltd\n");
  writeFileBytes("KORVELIN.CFG.bad", "1");
  for (int n = 2; n <= 99; ++n) writeFileBytes("KORVELIN.CFG.bad" + std::to_string(n), "n");
  try {
    loadConfiguration(console, appraisal);
    ADD_FAILURE() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.policy, ErrorPolicy::Configuration);
    EXPECT_EQ(failure.file, "KORVELIN.CFG");
    EXPECT_EQ(failure.error, std::errc::file_exists);
  } catch (const testing::ScriptExhausted&) {
    ADD_FAILURE() << "the set-up was asked";
  }
  EXPECT_TRUE(backend.screensShown().empty()) << "nothing was asked";
  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "IBM\nBig Company Ltd\n");
  EXPECT_EQ(fileBytes("KORVELIN.CFG.bad"), "1");
}

// A refused answer asks the printer question again on a screen cleared in
// the ordinary colours: the input bar's white on red must not fill it, or
// the company bar that follows could not be seen.
TEST_F(ConfigurationTest, ThePrinterQuestionAskedAgainIsOnALightGreenOnBlackScreen) {
  backend.type("3\r1\rAcme\r");
  loadConfiguration(console, appraisal);
  std::vector<const Screen*> asked;
  for (const Screen& shown : backend.screensAtKeyWaits()) {
    if (rowText(shown, 9, 15, 20) == "Please choose 1 or 2" && shown.cursor.row == 9 &&
        shown.cursor.column == 37 && shown.at(9, 37).code == ' ') {
      asked.push_back(&shown);
    }
  }
  ASSERT_EQ(asked.size(), 2u);
  const Screen& again = *asked[1];
  int wrong = 0;
  std::string first;
  // Every row a clear blanks (row 25 lies outside the text area).
  for (int row = 1; row <= kTextAreaLastRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const bool bar = row == 9 && column == 37;
      const Cell& cell = again.at(row, column);
      if (bar ? isRed(cell) : isGreen(cell)) continue;
      if (wrong++ == 0) first = std::to_string(row) + "," + std::to_string(column);
    }
  }
  EXPECT_EQ(wrong, 0) << "cells in other colours, the first at " << first << "\n" << dump(again);

  const Screen* company = nullptr;
  for (const Screen& shown : backend.screensShown()) {
    if (rowText(shown, 15, 10, 9) == "COMPANY: ") company = &shown;
  }
  ASSERT_NE(company, nullptr);
  EXPECT_TRUE(isGreen(company->at(15, 19)));
  EXPECT_TRUE(isRed(company->at(15, 20)));
  EXPECT_TRUE(isGreen(company->at(14, 20))) << "the bar stands out from the rows around it";
}

TEST_F(ConfigurationTest, AKeyDuringTheTwoSecondPauseEndsItAndAnswersThePrinterQuestion) {
  backend.type("2", Arrival::DuringWait);
  backend.type("\rAcme\r");
  const Millis start = backend.now();
  loadConfiguration(console, appraisal);
  EXPECT_EQ(appraisal.printerType, "IBM");
  EXPECT_LT(backend.now() - start, ticksToMillis(36));
}

TEST_F(ConfigurationTest, F2BeforeTheCompanyNameIsEnteredWritesNothing) {
  for (const char* typedBeforeF2 : {"", "1\r", "1\rAcme"}) {
    SCOPED_TRACE(std::string("typed before F2: ") + typedBeforeF2);
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    Appraisal record;
    keys.type(typedBeforeF2);
    keys.press(extendedKey(scan::F2));
    EXPECT_THROW(loadConfiguration(screen, record), QuitRequested);
    EXPECT_EQ(directoryListing("."), "");
  }
}

// A directory the program may not write: the set-up runs once, the user is
// told and gives up; nothing is asked again.
TEST_F(ConfigurationTest, AReadOnlyDirectoryFailsWithTheFileAndTheReason) {
  fs::permissions(directory.path(), fs::perms::owner_read | fs::perms::owner_exec);
  if (testing::canCreateFileIn(directory.path())) {
    GTEST_SKIP() << "this user can write into a read-only directory (root)";
  }
  backend.type("1\rAcme\rN\r");
  try {
    loadConfiguration(console, appraisal);
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.policy, ErrorPolicy::Configuration);
    EXPECT_EQ(failure.file, "KORVELIN.CFG");
    EXPECT_EQ(failure.error, std::errc::permission_denied);
    EXPECT_EQ(std::string(failure.what()), "KORVELIN.CFG: " + failure.error.message());
  }
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(directoryListing("."), "");
}

// Works as root too: no one can create a file in a directory that is gone.
TEST_F(ConfigurationTest, ARemovedWorkingDirectoryFailsOnceWithoutAskingAgain) {
  fs::remove(directory.path());
  backend.type("1\rAcme Tools\rN\r");
  try {
    loadConfiguration(console, appraisal);
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.policy, ErrorPolicy::Configuration);
    EXPECT_EQ(failure.file, "KORVELIN.CFG");
    EXPECT_EQ(failure.error, std::errc::no_such_file_or_directory);
  } catch (const testing::ScriptExhausted&) {
    FAIL() << "the set-up was asked again";
  }
  EXPECT_TRUE(backend.scriptDone());
  // The failure came after the name was put back in the ordinary colours.
  EXPECT_EQ(rowText(console.screen(), 15, 20, 35), "Acme Tools" + std::string(25, ' '));
  EXPECT_TRUE(isGreen(console.screen().at(15, 20)));
  EXPECT_TRUE(isGreen(console.screen().at(15, 54)));
}

// Only a missing file is set up anew. Anything else under the name that
// cannot be read as the configuration holds the company's settings or is
// someone else's: the program ends at once, naming the file and the reason,
// asks nothing and leaves it alone. (A FIFO, whose opening could wait for a
// writer for ever, is refused without waiting.)
TEST_F(ConfigurationTest, AFileThatIsThereButCannotBeReadEndsWithoutAskingAndIsLeftAlone) {
  const bool permissionsHold = [] {
    TempWorkingDirectory probe;
    writeFileBytes("probe", "x");
    fs::permissions("probe", fs::perms::none);
    return !std::ifstream("probe").is_open();
  }();
  const struct {
    const char* name;
    std::function<void()> make;
    std::error_code error;
    bool needsPermissions;
  } cases[] = {
      {"a file of mode 000",
       [] {
         writeFileBytes("KORVELIN.CFG", "IBM\r\nAcme Tools\r\n");
         fs::permissions("KORVELIN.CFG", fs::perms::none);
       },
       std::make_error_code(std::errc::permission_denied), true},
      {"a directory under the name", [] { fs::create_directory("KORVELIN.CFG"); },
       std::make_error_code(std::errc::is_a_directory), false},
      {"a FIFO under the name", [] { ASSERT_EQ(::mkfifo("KORVELIN.CFG", 0644), 0); },
       make_error_code(ConfigurationError::NotARegularFile), false},
      {"a lower-case name of mode 000",
       [] {
         writeFileBytes("korvelin.cfg", "IBM\r\nAcme Tools\r\n");
         fs::permissions("korvelin.cfg", fs::perms::none);
       },
       std::make_error_code(std::errc::permission_denied), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsPermissions && !permissionsHold) continue;  // root reads anything
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    Appraisal record;
    c.make();
    const std::string listing = directoryListing(".");
    try {
      loadConfiguration(screen, record);
      ADD_FAILURE() << "no failure";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.policy, ErrorPolicy::Configuration);
      EXPECT_EQ(failure.error, c.error);
      EXPECT_EQ(std::string(failure.what()), failure.file + ": " + c.error.message());
    } catch (const testing::ScriptExhausted&) {
      ADD_FAILURE() << "the set-up was asked";
    }
    EXPECT_TRUE(keys.screensShown().empty()) << "nothing was asked";
    EXPECT_EQ(directoryListing("."), listing) << "nothing replaced, no temporary file";
    fs::permissions(".", fs::perms::owner_all);
    for (const auto& entry : fs::directory_iterator(".")) {
      fs::permissions(entry.path(), fs::perms::owner_all);
      if (fs::is_regular_file(entry.path())) {
        EXPECT_EQ(fileBytes(entry.path()), "IBM\r\nAcme Tools\r\n") << "the file is untouched";
      }
    }
  }
}

// A directory that cannot be looked at may hold the file: it is not taken
// for missing.
TEST_F(ConfigurationTest, ADirectoryThatCannotBeReadEndsWithoutAsking) {
  for (const fs::perms mode : {fs::perms::none, fs::perms::owner_exec | fs::perms::owner_write}) {
    TempWorkingDirectory fresh;
    ScriptedBackend keys;
    Console screen(keys);
    Appraisal record;
    fs::permissions(fresh.path(), mode);
    std::error_code listing;
    fs::directory_iterator probe(".", listing);
    if (!listing) {
      fs::permissions(fresh.path(), fs::perms::owner_all);
      GTEST_SKIP() << "this user can read any directory (root)";
    }
    try {
      loadConfiguration(screen, record);
      ADD_FAILURE() << "no failure";
    } catch (const FileFailure& failure) {
      EXPECT_EQ(failure.file, "KORVELIN.CFG");
      EXPECT_EQ(failure.error, std::errc::permission_denied);
    } catch (const testing::ScriptExhausted&) {
      ADD_FAILURE() << "the set-up was asked";
    }
    EXPECT_TRUE(keys.screensShown().empty()) << "nothing was asked";
    fs::permissions(fresh.path(), fs::perms::owner_all);
  }
}

// The save fails (here a directory appears under the name while the company
// is typed, as a mistaken copy could put it there); the user is told below
// the company name and asked; once the way is clear, Y saves the same answers.
TEST_F(ConfigurationTest, ASaveThatFailsIsToldAndTriedAgainWithTheSameAnswers) {
  bool blocked = false;
  bool cleared = false;
  backend.setPresentHook([&](const Screen& shown) {
    if (!blocked && rowText(shown, 15, 10, 9) == "COMPANY: ") {
      blocked = true;
      fs::create_directory("KORVELIN.CFG");
      writeFileBytes("KORVELIN.CFG/inside", "x");
    }
    if (!cleared && rowText(shown, 20, 10, 31) == "Do you want to try again? (Y/N)") {
      cleared = true;
      fs::remove_all("KORVELIN.CFG");
    }
  });
  backend.type("1\rAcme Tools\r");
  backend.type("x\r");  // neither Y nor N: asked again
  backend.type("nY\r");
  loadConfiguration(console, appraisal);

  ASSERT_TRUE(cleared);
  const auto& waits = backend.screensAtKeyWaits();
  const Screen& asked = waits.at(waits.size() - 5);  // before "x"
  EXPECT_EQ(rowText(asked, 15, 20, 10), "Acme Tools");
  EXPECT_EQ(rowText(asked, 17, 10, 47), "The answers could not be saved in KORVELIN.CFG:");
  EXPECT_EQ(rowText(asked, 18, 15, 14), "Is a directory");
  EXPECT_EQ(rowText(asked, 20, 10, 32), "Do you want to try again? (Y/N) ");
  EXPECT_TRUE(isGreen(asked.at(17, 10)));
  EXPECT_TRUE(isGreen(asked.at(20, 10)));
  EXPECT_EQ(asked.cursor.row, 20);
  EXPECT_EQ(asked.cursor.column, 42);
  const Screen& askedAgain = waits.at(waits.size() - 3);  // before "nY"
  EXPECT_EQ(rowText(askedAgain, 20), rowText(asked, 20)) << "the answer x is blanked";

  EXPECT_EQ(fileBytes("KORVELIN.CFG"), "EPSON\r\nAcme Tools\r\n");
  EXPECT_EQ(directoryListing("."), "KORVELIN.CFG\n");
  EXPECT_EQ(appraisal.printerType, "EPSON");
  EXPECT_EQ(appraisal.companyName, "Acme Tools");
  EXPECT_TRUE(backend.scriptDone());
}

// A company name that starts with Ctrl-Z writes a file whose reading ends
// before the name: the program says so instead of asking forever.
TEST_F(ConfigurationTest, AFileUnreadableAfterTheSetUpFailsInsteadOfLooping) {
  backend.type("1\r\x1a\r");
  try {
    loadConfiguration(console, appraisal);
    FAIL() << "no failure";
  } catch (const FileFailure& failure) {
    EXPECT_EQ(failure.policy, ErrorPolicy::Configuration);
    EXPECT_EQ(failure.error, ConfigurationError::EndsBeforeSecondField);
    EXPECT_EQ(std::string(failure.what()), "KORVELIN.CFG: the file ends before its second field");
  } catch (const testing::ScriptExhausted&) {
    FAIL() << "the set-up was asked again";
  }
}

}  // namespace
}  // namespace korvelin
