/*
 * Tests chooseOutput, which shows the choice between an ASCII file and the printer and then reads
 * initials to save AB.prn with its .pdf and .txt copies. When printing is chosen, a screen then
 * waits for a key before the job is handed to lp. lp is a shell script given to Spooler; it writes
 * what it received into files that left() reads back as job, args or pid, and the queue kind it
 * answers with decides the job's form. A raw queue gets printer set-up codes followed by the
 * printer-sink report, and a queue with a driver gets the PDF. Failures are shown with the saved
 * file's name, and the optional reportWritten callback runs once the report file is written.
 */
#include "session/output_choice.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "files/printer.h"
#include "files/report.h"
#include "files/report_text.h"
#include "support/environment_variable.h"
#include "support/scripted_backend.h"
#include "support/stand_in_lp.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::directoryListing;
using testing::EnvironmentVariable;
using testing::fileBytes;
using testing::ScriptedBackend;
using testing::StandInLp;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// Built in pieces because the codes hold a zero byte, which a string built from a plain character
// pointer would stop at.
const std::string kEpson =
    std::string("\x1bM\x1bx\x01\x1bk", 7) + std::string(1, '\0') + "\x1bl\x08\x1bQ\x60";
const std::string kIbm = "\x1bI\x03\x1b:\x1bX\x0a\x60";

// Unlike the other file's helper, this one rates every area at the scale's second value and sets a
// job title and the printer type.
Appraisal someAppraisal(const std::string& printerType) {
  Appraisal a;
  a.printerType = printerType;
  a.companyName = "Acme";
  a.dateLine = "March  5, 2024";
  a.employeeName = "Ann Brown";
  a.jobTitle = "Clerk";
  for (int area = 1; area <= kAreaCount; ++area) rateArea(a, area, kRatingScale[1]);
  a.improvementComments.count = 1;
  a.strengthComments.count = 1;
  return a;
}

// A stand-in lp as `lpBody`, and CUPS's answers for a queue of kind `queue`.
struct Spooler : StandInLp {
  explicit Spooler(const std::string& lpBody, Queue queue = Queue::PassThrough)
      : StandInLp(lpBody) {
    // Sets the answers about the queue that printing asks for, which decide between raw codes and
    // a PDF document.
    answerForQueue(queue);
  }
};

// Cases that share one directory call this between cases, so each starts with no AB files.
void removeReportFiles() {
  for (const char* name : {"AB.prn", "AB.pdf", "AB.txt"}) std::filesystem::remove(name);
}

// The sink is taken by value, filled by writeReport and then read back. The file form starts with
// " " and the printer form with "".
std::string reportFor(const Appraisal& appraisal, ReportSink sink, std::string_view firstLine) {
  writeReport(appraisal, sink, firstLine);
  return sink.bytes();
}

struct OutputChoiceTest : ::testing::Test {
  TempWorkingDirectory dir;
  ScriptedBackend backend;
  Console console{backend};
  std::string row(int r, int from = 1, int count = 80) const {
    return console.screen().text(r, from, count);
  }
};

// No keys are scripted, so chooseOutput stops at its first key wait and the choice screen can be
// inspected.
TEST_F(OutputChoiceTest, TheChoiceScreen) {
  Appraisal appraisal;
  EXPECT_THROW(chooseOutput(console, appraisal), testing::ScriptExhausted);
  EXPECT_EQ(row(2),
            "    The evaluation is ready to be printed.  It can be routed" + std::string(20, ' '));
  EXPECT_EQ(row(3),
            "    to your printer or to an ASCII file for further editing." + std::string(20, ' '));
  EXPECT_EQ(row(6, 1, 20), "    Please choose:  ");
  EXPECT_EQ(row(8, 1, 40), std::string(21, ' ') + "(A) - ASCII file   ");
  EXPECT_EQ(row(10, 1, 40), std::string(21, ' ') + "(P) - Printer      ");
  EXPECT_EQ(row(12, 1, 14), "    Choice    ");
  // The cursor waits after "    Choice    ", in column 14 of row 12.
  EXPECT_EQ(console.screen().cursor.row, 12);
  EXPECT_EQ(console.screen().cursor.column, 14);
}

TEST_F(OutputChoiceTest, TheLastCharacterOfTheAnswerChooses) {
  struct Case {
    const char* answer;
    bool prints;
  };
  // Only the last character counts: "AP" prints, and "Printer" ends in 'r' and does not.
  const std::vector<Case> cases = {{"p", true}, {"P", true},  {"AP", true},       {"A", false},
                                   {"", false}, {"x", false}, {"Printer", false}, {"a", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer [") + c.answer + "]");
    Spooler lp(StandInLp::capturing());
    ScriptedBackend keys;
    Console screen(keys);
    keys.type(std::string(c.answer) + "\rAB\r");
    // The key that starts printing is needed only when the printer was chosen.
    if (c.prints) keys.type("k");
    Appraisal appraisal = someAppraisal("EPSON");
    chooseOutput(screen, appraisal);
    EXPECT_TRUE(keys.scriptDone());
    // The file is saved for either choice.
    EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
    EXPECT_EQ(lp.left("job").has_value(), c.prints);
    removeReportFiles();
  }
}

TEST_F(OutputChoiceTest, PrinterGetsSetUpCodesThenTheReportWithAnEmptyFirstLine) {
  struct Case {
    const char* printerType;
    std::string codes;
  };
  const std::vector<Case> cases = {
      {"EPSON", kEpson}, {"epson", kEpson}, {"IBM", kIbm}, {"", ""}, {"LASER", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("printer type [") + c.printerType + "]");
    Spooler lp(StandInLp::capturing());
    ScriptedBackend keys;
    Console screen(keys);
    keys.type("P\rAB\rk");
    Appraisal appraisal = someAppraisal(c.printerType);
    chooseOutput(screen, appraisal);
    const std::optional<std::string> job = lp.left("job");
    ASSERT_TRUE(job.has_value());
    // 8 is the 2 bytes of the empty first line's line end, 2 escape bytes and the 4 letters of
    // "Acme", read right after the codes.
    EXPECT_EQ(job->substr(0, c.codes.size() + 8), c.codes + "\r\n\x1bG" + "Acme");
    EXPECT_EQ(*job, c.codes + reportFor(appraisal, ReportSink::printer(), ""));
    removeReportFiles();  // else the next case is asked to replace them
  }
}

TEST_F(OutputChoiceTest, ThePrinterIsAddressedOnlyAfterTheFileAndAKey) {
  Spooler lp(StandInLp::capturing());
  backend.type("AB\r");
  Appraisal appraisal = someAppraisal("EPSON");
  // The script ends at the key wait before printing, so the file already exists while lp has not
  // run.
  EXPECT_THROW(printReport(console, appraisal), testing::ScriptExhausted);
  EXPECT_EQ(row(10, 1, 50),
            "    Please make sure the printer is on and ready!" + std::string(1, ' '));
  EXPECT_EQ(row(12, 1, 40), "    Press any key to start printing.    ");
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
  EXPECT_EQ(lp.left("job"), std::nullopt);
}

TEST_F(OutputChoiceTest, TheKeyThatStartsPrintingIsNotPassedOn) {
  Spooler lp(StandInLp::capturing());
  backend.type("P\rAB\rY");
  Appraisal appraisal = someAppraisal("IBM");
  chooseOutput(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  // The 'Y' that started printing was used up, so no key is left to poll.
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_TRUE(lp.left("job").has_value());
}

TEST_F(OutputChoiceTest, F2BeforePrintingEndsTheProgramWithTheFileComplete) {
  Spooler lp(StandInLp::capturing());
  backend.type("P\rAB\r");
  backend.press(extendedKey(scan::F2));
  Appraisal appraisal = someAppraisal("EPSON");
  // F2 at the wait before printing ends the program after the file is complete and before lp is
  // run.
  EXPECT_THROW(chooseOutput(console, appraisal), QuitRequested);
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
  EXPECT_EQ(lp.left("job"), std::nullopt);
}

TEST_F(OutputChoiceTest, F2WhileLpRunsEndsTheWaitAndLeavesTheJob) {
  // The script records its process id, copies its input into the job file and then sleeps, so it
  // is still running when F2 comes.
  StandInLp lp("echo $$ > @DIR@/pid\n/bin/cat > @DIR@/job\nexec /bin/sleep 30");
  // Without lpstat on the search path the queue is taken as raw at once,
  // with no wait of its own, so that F2 comes during lp's.
  const EnvironmentVariable path("PATH", lp.bin().c_str());
  backend.type("P\rAB\rx");
  // F2 arrives while the program waits for lp.
  backend.press(extendedKey(scan::F2), testing::Arrival::DuringWait);
  Appraisal appraisal = someAppraisal("IBM");
  EXPECT_THROW(chooseOutput(console, appraisal), QuitRequested);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
  const std::string job = kIbm + reportFor(appraisal, ReportSink::printer(), "");
  std::optional<std::string> pid;
  // lp runs in its own process, so the job file is polled for up to 1000 rounds of 5 ms until it
  // holds the whole job.
  for (int round = 0; round < 1000 && lp.left("job") != job; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid = lp.left("pid");
  ASSERT_TRUE(pid.has_value());
  EXPECT_EQ(lp.left("job"), job) << "the job went to lp whole";
  const int lpPid = std::stoi(*pid);
  int status = 0;
  // WNOHANG returns 0 while the process is still running, so the program returned without ending
  // lp.
  EXPECT_EQ(::waitpid(lpPid, &status, WNOHANG), 0) << "lp is not ended";
  ::kill(lpPid, SIGKILL);
  ::waitpid(lpPid, &status, 0);
}

TEST_F(OutputChoiceTest, APrintingFailureIsShownAndTheFileKept) {
  // The script reads its input and exits with status 1, which appears in the message.
  Spooler lp("cat > /dev/null\nexit 1");
  backend.type("P\rAB\rk");
  Appraisal appraisal = someAppraisal("EPSON");
  EXPECT_THROW(chooseOutput(console, appraisal), testing::ScriptExhausted);
  EXPECT_EQ(row(10, 1, 44), "    Printing failed: lp ended with status 1 ");
  EXPECT_EQ(row(12, 1, 35), "    The report is saved in AB.prn. ");
  EXPECT_EQ(row(14, 1, 31), "    Press any key to continue. ");
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
}

TEST_F(OutputChoiceTest, AfterAPrintingFailureAKeyGoesOn) {
  Spooler lp("exit 1");
  backend.type("P\rAB\rkz");
  Appraisal appraisal = someAppraisal("EPSON");
  chooseOutput(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  // After the failure, 'z' dismisses the message and the session ends with all three files saved.
  EXPECT_EQ(directoryListing(dir.path()), "AB.pdf\nAB.prn\nAB.txt\n");
}

TEST_F(OutputChoiceTest, EachQueueGetsTheReportInTheFormItTakes) {
  struct Case {
    const char* name;
    StandInLp::Queue queue;
    bool pdf;
    const char* args;
  };
  const std::vector<Case> cases = {
      {"a pass-through queue: the set-up codes and the report", StandInLp::Queue::PassThrough,
       false, "-s\n-o\nraw\n"},
      {"a queue with a driver: the report's PDF as a document", StandInLp::Queue::PdfDriver, true,
       "-s\n-o\ndocument-format=application/pdf\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Spooler lp(StandInLp::capturing(), c.queue);
    ScriptedBackend keys;
    Console screen(keys);
    keys.type("P\rAB\rk");
    Appraisal appraisal = someAppraisal("EPSON");
    chooseOutput(screen, appraisal);
    EXPECT_TRUE(keys.scriptDone()) << "no failure was shown";
    EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
    const std::optional<std::string> job = lp.left("job");
    ASSERT_TRUE(job.has_value());
    if (c.pdf) {
      EXPECT_TRUE(job->starts_with("%PDF-"));
      // The document sent to a queue with a driver is the same PDF that is saved beside the
      // report.
      EXPECT_EQ(*job, fileBytes("AB.pdf")) << "the PDF saved beside the report";
    } else {
      EXPECT_EQ(*job, kEpson + reportFor(appraisal, ReportSink::printer(), ""));
    }
    EXPECT_EQ(lp.left("args"), c.args);
    removeReportFiles();
  }
}

TEST_F(OutputChoiceTest, WithoutAPdfAQueueWithADriverFailsSayingWhyWhileARawQueuePrints) {
  const std::string reason = "the PDF module is not installed: no /opt/k/korvelin-pdf.so";
  // A report whose PDF was not made carries the reason instead of a PDF.
  const SavedReport saved{"AB.prn", PdfFailure{reason}, {}};
  Appraisal appraisal = someAppraisal("IBM");
  {
    Spooler lp(StandInLp::capturing(), StandInLp::Queue::PdfDriver);
    EXPECT_THROW(printSavedReport(console, appraisal, saved), testing::ScriptExhausted);
    const std::string told =
        "Printing failed: the printer's queue takes documents, and no PDF was "
        "made: " +
        reason;
    // The message starts in column 5, so its first 76 characters fill row 10 up to column 80 and
    // the rest go on row 11.
    EXPECT_EQ(row(10, 5, 76), told.substr(0, 76));
    EXPECT_EQ(row(11, 1, static_cast<int>(told.size()) - 76), told.substr(76));
    EXPECT_EQ(row(13, 1, 35), "    The report is saved in AB.prn. ");
    // The queue needed a document that did not exist, so lp was never run.
    EXPECT_EQ(lp.left("args"), std::nullopt) << "nothing was sent";
  }
  {
    Spooler lp(StandInLp::capturing(), StandInLp::Queue::PassThrough);
    ScriptedBackend keys;
    Console screen(keys);
    printSavedReport(screen, appraisal, saved);
    // A raw queue needs no PDF and prints the set-up codes with the report.
    EXPECT_EQ(lp.left("job"), kIbm + reportFor(appraisal, ReportSink::printer(), ""));
  }
}

// The report file is written though its copies are not: the copies are told
// (after the recovery file has gone with the written report), then the
// session goes on as it would: to the completion, or to the printer.
TEST_F(OutputChoiceTest, CopiesNotWrittenAreToldAfterTheReportIsWrittenAndTheSessionGoesOn) {
  for (const char* choice : {"A", "P"}) {
    SCOPED_TRACE(choice);
    TempWorkingDirectory fresh;
    Spooler lp(StandInLp::capturing());
    ScriptedBackend keys;
    Console screen(keys);
    // A directory called AB.pdf triggers the replace question, and after "Y" the PDF copy cannot
    // be written.
    std::filesystem::create_directory("AB.pdf");
    keys.type(std::string(choice) + "\rAB\rY\rk");
    // Printing waits for one more key after the message about the copies is dismissed.
    if (choice == std::string("P")) keys.type("k");
    int written = 0;
    bool toldBeforeWritten = false;
    // Checks that AB.prn is already complete when the callback runs, and records whether the
    // message about the copies was shown before it, which must not happen.
    const auto reportWritten = [&] {
      ++written;
      EXPECT_EQ(fileBytes("AB.prn"), reportFor(someAppraisal("EPSON"), ReportSink::file(), " "));
      toldBeforeWritten = screen.screen().text(14, 1, 27) == "AB.pdf could not be written";
    };
    Appraisal appraisal = someAppraisal("EPSON");
    chooseOutput(screen, appraisal, reportWritten);
    EXPECT_TRUE(keys.scriptDone());
    EXPECT_EQ(written, 1);
    EXPECT_FALSE(toldBeforeWritten);
    const std::vector<Screen>& waits = keys.screensAtKeyWaits();
    // The message about the copies is found by its key wait, whatever the index of that wait.
    const auto telling = std::find_if(waits.begin(), waits.end(), [](const Screen& shown) {
      return shown.text(18, 1, 26) == "Press any key to continue.";
    });
    ASSERT_NE(telling, waits.end());
    const Screen& told = *telling;
    EXPECT_EQ(told.text(10, 5, 42), "What are the initials of the employee ? AB");
    EXPECT_EQ(told.text(12, 1, 42), "AB.pdf already exists. Replace it? (Y/N) Y");
    EXPECT_EQ(told.text(14, 1, 44), "AB.pdf could not be written: Is a directory ");
    EXPECT_EQ(told.text(17, 1, 31), "The report is saved in AB.prn. ");
    EXPECT_EQ(told.text(18, 1, 27), "Press any key to continue. ");
    // The text copy is derived from the saved report bytes.
    EXPECT_EQ(fileBytes("AB.txt"), reportText(fileBytes("AB.prn")));
    EXPECT_EQ(lp.left("job").has_value(), choice == std::string("P")) << "printing still prints";
  }
}

// The session removes its recovery file in `reportWritten`: it is told
// once, and only when the report file is written.
TEST_F(OutputChoiceTest, ReportWrittenIsToldOnlyOnceTheReportFileIsWritten) {
  std::filesystem::create_directory("AB.prn");
  // AB.prn is a directory, so saving fails. 'x' dismisses the failure message, and CD is typed
  // when the initials are asked again.
  backend.type(
      "A\rAB\rY\rx"
      "CD\r");
  std::vector<std::string> present;
  Appraisal appraisal = someAppraisal("EPSON");
  chooseOutput(console, appraisal, [&] { present.push_back(directoryListing(dir.path())); });
  EXPECT_TRUE(backend.scriptDone());
  ASSERT_EQ(present.size(), 1u);
  // When the callback runs, the CD report and both of its copies are already in the directory, and
  // the failed AB attempt never called it.
  EXPECT_EQ(present[0], "AB.prn\nCD.pdf\nCD.prn\nCD.txt\n");
}

}  // namespace
}  // namespace korvelin
