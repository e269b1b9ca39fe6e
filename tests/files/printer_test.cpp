#include "files/printer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "files/report.h"
#include "support/stand_in_lp.h"

namespace korvelin {
namespace {

using testing::StandInLp;

std::string bytes(std::initializer_list<int> codes) {
  std::string out;
  for (int code : codes) out.push_back(static_cast<char>(code));
  return out;
}

TEST(PrinterSetupCodes, ByTypeInUpperCase) {
  const std::string epson = bytes({27, 77, 27, 120, 1, 27, 107, 0, 27, 108, 8, 27, 81, 96});
  const std::string ibm = bytes({27, 73, 3, 27, 58, 27, 88, 10, 96});
  struct Case {
    const char* type;
    std::string codes;
  };
  const std::vector<Case> cases = {
      {"EPSON", epson}, {"epson", epson}, {"Epson", epson}, {"IBM", ibm}, {"ibm", ibm},
      {"", ""},         {"HP", ""},       {" EPSON", ""},   {"EPSON ", ""}, {"IBM2", ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("printer type [") + c.type + "]");
    EXPECT_EQ(std::string(printerSetupCodes(c.type)), c.codes);
  }
  EXPECT_EQ(epson.size(), 14u);
  EXPECT_EQ(ibm.size(), 9u);
}

TEST(Printer, SendsTheJobToLpAsOneRawJobWithItsOutputOffTheScreen) {
  StandInLp lp(StandInLp::capturing());
  const std::string job = bytes({27, 77, 0, 13, 10, 12}) + std::string(200000, 'r');
  EXPECT_EQ(Printer{}.print(job), std::nullopt);
  EXPECT_EQ(lp.left("job"), job);
  EXPECT_EQ(lp.left("args"), "-s\n-o\nraw\n");
  EXPECT_EQ(lp.left("stdout"), "/dev/null\n");
  EXPECT_EQ(lp.left("stderr"), "/dev/null\n");
}

TEST(Printer, FailuresComeBackAsOneLineReasons) {
  struct Case {
    const char* name;
    std::string script;
    std::size_t jobSize;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"lp refuses the job", "cat > /dev/null\necho 'lp: Error - no default destination' >&2\nexit 1",
       1000, "lp ended with status 1"},
      // The job is far larger than a pipe holds, so the write meets a closed
      // pipe: the program must survive it and still report lp's status.
      {"lp stops reading at once", "exit 3", 4 << 20, "lp ended with status 3"},
      {"lp is killed", "kill -9 $$", 1000, "lp was ended by signal 9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInLp lp(c.script);
    const auto failure = Printer{}.print(std::string(c.jobSize, 'j'));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, c.reason);
  }
}

TEST(Printer, ALpThatExitsZeroWithoutReadingEverythingIsAFailure) {
  StandInLp lp("head -c 10 > /dev/null");
  const auto failure = Printer{}.print(std::string(4 << 20, 'j'));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->reason, "the report could not be sent to lp: Broken pipe");
}

TEST(Printer, NoLpOnTheSearchPath) {
  StandInLp lp("exit 0");
  const char* saved = ::getenv("PATH");
  const std::string restore = saved ? saved : "";
  ::setenv("PATH", "/nonexistent-korvelin-dir", 1);
  const auto failure = Printer{}.print("job");
  ::setenv("PATH", restore.c_str(), 1);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->reason, "lp could not be started: No such file or directory");
}

// Against a real spooler: tests/cups/print_through_cups.sh starts a private
// cupsd whose default queue writes what it prints to a file, and names that
// file here. Without it there is nothing to print to.
TEST(Printer, ThroughARealSpooler) {
  const char* output = std::getenv("KORVELIN_SPOOLER_OUTPUT");
  if (output == nullptr) GTEST_SKIP() << "needs tests/cups/print_through_cups.sh";
  Appraisal appraisal;
  appraisal.companyName = "Acme";
  appraisal.dateLine = "March  5, 2024";
  appraisal.improvementComments.count = 1;
  appraisal.strengthComments.count = 1;
  ReportSink sink = ReportSink::printer();
  writeReport(appraisal, sink, "");
  const std::string job = std::string(printerSetupCodes("EPSON")) + sink.bytes();

  ASSERT_EQ(Printer{}.print(job), std::nullopt);
  std::string printed;
  for (int tries = 0; tries < 300 && printed.size() < job.size(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(output, std::ios::binary);
    printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(printed, job);
}

}  // namespace
}  // namespace korvelin
