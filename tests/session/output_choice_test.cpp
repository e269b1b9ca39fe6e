#include "session/output_choice.h"

#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <string>
#include <vector>

#include "files/printer.h"
#include "files/report.h"
#include "support/scripted_backend.h"
#include "support/stand_in_lp.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::ScriptedBackend;
using testing::StandInLp;
using testing::TempWorkingDirectory;
using testing::directoryListing;
using testing::fileBytes;
using testing::writeFileBytes;

const std::string kEpson = std::string("\x1bM\x1bx\x01\x1bk", 7) + std::string(1, '\0') +
                           "\x1bl\x08\x1bQ\x60";
const std::string kIbm = "\x1bI\x03\x1b:\x1bX\x0a\x60";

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

TEST_F(OutputChoiceTest, TheChoiceScreen) {
  Appraisal appraisal;
  EXPECT_THROW(chooseOutput(console, appraisal), testing::ScriptExhausted);
  EXPECT_EQ(row(2), "    The evaluation is ready to be printed.  It can be routed" + std::string(20, ' '));
  EXPECT_EQ(row(3), "    to your printer or to an ASCII file for further editing." + std::string(20, ' '));
  EXPECT_EQ(row(6, 1, 20), "    Please choose:  ");
  EXPECT_EQ(row(8, 1, 40), std::string(21, ' ') + "(A) - ASCII file   ");
  EXPECT_EQ(row(10, 1, 40), std::string(21, ' ') + "(P) - Printer      ");
  EXPECT_EQ(row(12, 1, 14), "    Choice    ");
  EXPECT_EQ(console.screen().cursor.row, 12);
  EXPECT_EQ(console.screen().cursor.column, 14);
}

TEST_F(OutputChoiceTest, TheLastCharacterOfTheAnswerChooses) {
  struct Case {
    const char* answer;
    bool prints;
  };
  const std::vector<Case> cases = {{"p", true},  {"P", true},  {"AP", true},     {"A", false},
                                   {"", false},  {"x", false}, {"Printer", false}, {"a", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer [") + c.answer + "]");
    StandInLp lp(StandInLp::capturing());
    ScriptedBackend keys;
    Console screen(keys);
    keys.type(std::string(c.answer) + "\rAB\r");
    if (c.prints) keys.type("k");
    Appraisal appraisal = someAppraisal("EPSON");
    chooseOutput(screen, appraisal);
    EXPECT_TRUE(keys.scriptDone());
    EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
    EXPECT_EQ(lp.left("job").has_value(), c.prints);
    std::filesystem::remove("AB.prn");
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
    StandInLp lp(StandInLp::capturing());
    ScriptedBackend keys;
    Console screen(keys);
    keys.type("P\rAB\rk");
    Appraisal appraisal = someAppraisal(c.printerType);
    chooseOutput(screen, appraisal);
    const std::optional<std::string> job = lp.left("job");
    ASSERT_TRUE(job.has_value());
    EXPECT_EQ(job->substr(0, c.codes.size() + 8), c.codes + "\r\n\x1bG" + "Acme");
    EXPECT_EQ(*job, c.codes + reportFor(appraisal, ReportSink::printer(), ""));
    std::filesystem::remove("AB.prn");  // else the next case is asked to replace it
  }
}

TEST_F(OutputChoiceTest, ThePrinterIsAddressedOnlyAfterTheFileAndAKey) {
  StandInLp lp(StandInLp::capturing());
  backend.type("AB\r");
  Appraisal appraisal = someAppraisal("EPSON");
  EXPECT_THROW(printReport(console, appraisal), testing::ScriptExhausted);
  EXPECT_EQ(row(10, 1, 50), "    Please make sure the printer is on and ready!" + std::string(1, ' '));
  EXPECT_EQ(row(12, 1, 40), "    Press any key to start printing.    ");
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
  EXPECT_EQ(lp.left("job"), std::nullopt);
}

TEST_F(OutputChoiceTest, TheKeyThatStartsPrintingIsNotPassedOn) {
  StandInLp lp(StandInLp::capturing());
  backend.type("P\rAB\rY");
  Appraisal appraisal = someAppraisal("IBM");
  chooseOutput(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(console.pollKey(), "");
  EXPECT_TRUE(lp.left("job").has_value());
}

TEST_F(OutputChoiceTest, F2BeforePrintingEndsTheProgramWithTheFileComplete) {
  StandInLp lp(StandInLp::capturing());
  backend.type("P\rAB\r");
  backend.press(extendedKey(scan::F2));
  Appraisal appraisal = someAppraisal("EPSON");
  EXPECT_THROW(chooseOutput(console, appraisal), QuitRequested);
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
  EXPECT_EQ(lp.left("job"), std::nullopt);
}

TEST_F(OutputChoiceTest, F2WhileLpRunsEndsTheWaitAndLeavesTheJob) {
  StandInLp lp("echo $$ > @DIR@/pid\ncat > @DIR@/job\nexec sleep 30");
  backend.type("P\rAB\rx");
  backend.press(extendedKey(scan::F2), testing::Arrival::DuringWait);
  Appraisal appraisal = someAppraisal("IBM");
  EXPECT_THROW(chooseOutput(console, appraisal), QuitRequested);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
  const std::string job = kIbm + reportFor(appraisal, ReportSink::printer(), "");
  std::optional<std::string> pid;
  for (int round = 0; round < 1000 && lp.left("job") != job; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  pid = lp.left("pid");
  ASSERT_TRUE(pid.has_value());
  EXPECT_EQ(lp.left("job"), job) << "the job went to lp whole";
  const int lpPid = std::stoi(*pid);
  int status = 0;
  EXPECT_EQ(::waitpid(lpPid, &status, WNOHANG), 0) << "lp is not ended";
  ::kill(lpPid, SIGKILL);
  ::waitpid(lpPid, &status, 0);
}

TEST_F(OutputChoiceTest, APrintingFailureIsShownAndTheFileKept) {
  StandInLp lp("cat > /dev/null\nexit 1");
  backend.type("P\rAB\rk");
  Appraisal appraisal = someAppraisal("EPSON");
  EXPECT_THROW(chooseOutput(console, appraisal), testing::ScriptExhausted);
  EXPECT_EQ(row(10, 1, 44), "    Printing failed: lp ended with status 1 ");
  EXPECT_EQ(row(12, 1, 35), "    The report is saved in AB.prn. ");
  EXPECT_EQ(row(14, 1, 31), "    Press any key to continue. ");
  EXPECT_EQ(fileBytes("AB.prn"), reportFor(appraisal, ReportSink::file(), " "));
}

TEST_F(OutputChoiceTest, AfterAPrintingFailureAKeyGoesOn) {
  StandInLp lp("exit 1");
  backend.type("P\rAB\rkz");
  Appraisal appraisal = someAppraisal("EPSON");
  chooseOutput(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n");
}

}  // namespace
}  // namespace korvelin
