/*
 * Checks printerSetupCodes and Printer. Printer sends a job to the lp command and returns an
 * optional failure with a one-line reason. StandInLp provides a scripted lp that records what it
 * received, such as its job, arguments and where its output went, read back through left(). A
 * PrintWait lets the caller carry out every wait on lp's pipe and exit. The later tests use it to
 * count waits and to leave a print early.
 */
#include "files/printer.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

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

// Builds a byte string from integer codes, so control bytes can be written as numbers.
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
      {"EPSON", epson}, {"epson", epson}, {"Epson", epson}, {"IBM", ibm},   {"ibm", ibm},
      {"", ""},         {"HP", ""},       {" EPSON", ""},   {"EPSON ", ""}, {"IBM2", ""}};
  // The type is matched without regard to case, but spaces or extra characters make it unknown,
  // and an unknown or empty type gets no codes.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("printer type [") + c.type + "]");
    EXPECT_EQ(std::string(printerSetupCodes(c.type)), c.codes);
  }
  EXPECT_EQ(epson.size(), 14u);
  EXPECT_EQ(ibm.size(), 9u);
}

TEST(Printer, SendsTheJobToLpAsOneRawJobWithItsOutputOffTheScreen) {
  StandInLp lp(StandInLp::capturing());
  // The job is 200000 bytes, more than a pipe usually holds, so it can only be written as lp reads
  // it.
  const std::string job = bytes({27, 77, 0, 13, 10, 12}) + std::string(200000, 'r');
  EXPECT_EQ(Printer{}.print(job), std::nullopt);
  EXPECT_EQ(lp.left("job"), job);
  // A job to the default queue goes as -s -o raw with no -d, and lp's output and errors go to
  // /dev/null rather than the screen.
  EXPECT_EQ(lp.left("args"), "-s\n-o\nraw\n");
  EXPECT_EQ(lp.left("stdout"), "/dev/null\n");
  EXPECT_EQ(lp.left("stderr"), "/dev/null\n");
}

TEST(Printer, ANamedQueueAndADocumentGoToLpAsTheirOwnArguments) {
  const std::string pdf = "%PDF-1.4\n" + std::string(100000, 'p') + "\n%%EOF\n";
  struct Case {
    const char* name;
    Printer printer;
    bool document;
    std::string args;
  };
  // -d and the queue come before -s only when a queue is named. A document goes with
  // document-format=application/pdf instead of raw. A name with a space stays a single argument.
  const std::vector<Case> cases = {
      {"a raw job to a named queue", Printer("office"), false, "-d\noffice\n-s\n-o\nraw\n"},
      {"a document to the default queue", Printer(), true,
       "-s\n-o\ndocument-format=application/pdf\n"},
      {"a document to a named queue", Printer("Office Laser"), true,
       "-d\nOffice Laser\n-s\n-o\ndocument-format=application/pdf\n"},
      {"a raw job to an instance of a queue", Printer("office/duplex"), false,
       "-d\noffice/duplex\n-s\n-o\nraw\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInLp lp(StandInLp::capturing());
    const std::string job = c.document ? pdf : bytes({27, 77, 13, 10, 12});
    EXPECT_EQ(c.document ? c.printer.printDocument(job) : c.printer.print(job), std::nullopt);
    EXPECT_EQ(lp.left("args"), c.args);
    EXPECT_EQ(lp.left("job"), job);
    EXPECT_EQ(lp.left("stdout"), "/dev/null\n");
  }
}

TEST(Printer, ANameThatCouldPassForAnOptionIsNeverGivenToLp) {
  // Each name fails isUsableQueueName, so print must fail before running lp, which left("args")
  // being empty shows.
  for (const char* name : {"-oraw", "pdf/a4/b", "pdf/-oraw", "a\nb"}) {
    SCOPED_TRACE(name);
    StandInLp lp(StandInLp::capturing());
    const auto failure = Printer(name).print("job");
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, "the printer's name is not a usable queue name");
    EXPECT_EQ(lp.left("args"), std::nullopt) << "lp was not run";
  }
}

TEST(Printer, FailuresComeBackAsOneLineReasons) {
  struct Case {
    const char* name;
    std::string script;
    std::size_t jobSize;
    std::string reason;
  };
  const std::vector<Case> cases = {
      {"lp refuses the job",
       "cat > /dev/null\necho 'lp: Error - no default destination' >&2\nexit 1", 1000,
       "lp ended with status 1"},
      // The job is far larger than a pipe holds, so the write meets a closed
      // pipe: the program must survive it and still report lp's status.
      {"lp stops reading at once", "exit 3", 4 << 20, "lp ended with status 3"},
      {"lp is killed", "kill -9 $$", 1000, "lp was ended by signal 9"},
  };
  // A non-zero exit is reported as "lp ended with status N", and a kill as "lp was ended by signal
  // N".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StandInLp lp(c.script);
    const auto failure = Printer{}.print(std::string(c.jobSize, 'j'));
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->reason, c.reason);
  }
}

TEST(Printer, ALpThatExitsZeroWithoutReadingEverythingIsAFailure) {
  // head reads 10 bytes and exits with 0, so most of the 4 MiB job (4 << 20 bytes) meets a closed
  // pipe; that counts as a failure despite the zero status.
  StandInLp lp("head -c 10 > /dev/null");
  const auto failure = Printer{}.print(std::string(4 << 20, 'j'));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->reason, "the report could not be sent to lp: Broken pipe");
}

// The pid lp's stand-in wrote, once it has.
int pidOf(const StandInLp& lp) {
  // Tries 1000 times at 5 ms, about five seconds. It accepts the file only once it ends in a
  // newline, so a half-written pid is never parsed. It returns 0 when the pid never appears.
  for (int round = 0; round < 1000; ++round) {
    const std::optional<std::string> pid = lp.left("pid");
    if (pid && pid->ends_with("\n")) return std::stoi(*pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

TEST(Printer, EveryWaitForLpGoesThroughTheCallersWait) {
  // lp reads only after a moment, so a job larger than the pipe waits for it;
  // it also lingers after the job, so its end is waited for even when this
  // process is slow to look (a loaded machine).
  StandInLp lp("sleep 0.2\ncat > @DIR@/job\nsleep 0.2");
  int forRoom = 0;
  int forTheEnd = 0;
  // A watch for POLLOUT counts as a wait for room in the pipe, and any other as a wait for lp's
  // end. The lambda still polls, so printing goes on as usual.
  const PrintWait wait = [&](std::span<pollfd> watched, int timeoutMillis) {
    for (const pollfd& fd : watched) ++(fd.events == POLLOUT ? forRoom : forTheEnd);
    ::poll(watched.data(), watched.size(), timeoutMillis);
  };
  // 1 MiB, more than the pipe holds, so print must wait for room while lp sleeps.
  const std::string job(1 << 20, 'j');
  EXPECT_EQ(Printer{}.print(job, wait), std::nullopt);
  EXPECT_GT(forRoom, 0);
  EXPECT_GT(forTheEnd, 0);
  EXPECT_EQ(lp.left("job"), job);
}

TEST(Printer, AWaitLeftByTheCallerLeavesTheJobRunning) {
  StandInLp lp("echo $$ > @DIR@/pid\ncat > @DIR@/job\nexec sleep 30");
  struct Left {};
  // Leaves the wait for lp's end, as F2 or a signal would.
  const PrintWait wait = [](std::span<pollfd> watched, int timeoutMillis) {
    // A single POLLIN watch is taken as the wait for lp's end, and throwing there leaves print
    // before lp ends.
    if (watched.size() == 1 && watched[0].events == POLLIN) throw Left{};
    ::poll(watched.data(), watched.size(), timeoutMillis);
  };
  // After the throw, the test checks that lp got the whole job and is still running, then kills
  // and reaps it itself.
  EXPECT_THROW(Printer{}.print("the job", wait), Left);
  const int pid = pidOf(lp);
  ASSERT_GT(pid, 0);
  for (int round = 0; round < 1000 && lp.left("job") != "the job"; ++round) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(lp.left("job"), "the job") << "lp got the whole job";
  EXPECT_EQ(::kill(pid, 0), 0) << "and goes on";
  int status = 0;
  EXPECT_EQ(::waitpid(pid, &status, WNOHANG), 0) << "still running";
  ::kill(pid, SIGKILL);
  ::waitpid(pid, &status, 0);
}

TEST(Printer, NoLpOnTheSearchPath) {
  StandInLp lp("exit 0");
  // PATH is saved and then put back after the call; an unset PATH comes back as an empty one.
  const char* saved = ::getenv("PATH");
  const std::string restore = saved ? saved : "";
  ::setenv("PATH", "/nonexistent-korvelin-dir", 1);
  const auto failure = Printer{}.print("job");
  ::setenv("PATH", restore.c_str(), 1);
  ASSERT_TRUE(failure.has_value());
  // The reason joins the failed start with the system's error text.
  EXPECT_EQ(failure->reason, "lp could not be started: No such file or directory");
}

// Against a real spooler: tests/cups/print_through_cups.sh starts a private
// cupsd whose default queue writes what it prints to a file, and names that
// file here. Without it there is nothing to print to.
TEST(Printer, ThroughARealSpooler) {
  const char* output = std::getenv("KORVELIN_SPOOLER_OUTPUT");
  // Runs only when the script has set up the spooler and named its output file.
  if (output == nullptr) GTEST_SKIP() << "needs tests/cups/print_through_cups.sh";
  Appraisal appraisal;
  appraisal.companyName = "Acme";
  appraisal.dateLine = "March  5, 2024";
  appraisal.improvementComments.count = 1;
  appraisal.strengthComments.count = 1;
  ReportSink sink = ReportSink::printer();
  writeReport(appraisal, sink, "");
  // The job is the set-up codes of one printer type followed by a short report written for the
  // printer.
  const std::string job = std::string(printerSetupCodes("EPSON")) + sink.bytes();

  ASSERT_EQ(Printer{}.print(job), std::nullopt);
  std::string printed;
  // Reads the output file every 100 ms, up to 300 times (about 30 seconds), until it is as long as
  // the job. The queue must then have delivered the job byte for byte.
  for (int tries = 0; tries < 300 && printed.size() < job.size(); ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::ifstream in(output, std::ios::binary);
    printed.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_EQ(printed, job);
}

}  // namespace
}  // namespace korvelin
