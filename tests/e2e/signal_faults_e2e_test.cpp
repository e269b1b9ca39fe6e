// SIGTERM, SIGHUP and the other signals that end a process, on the real
// binary in a real terminal: the terminal modes come back as they were, the
// program ends with a failure status, and nothing half written stays behind.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <tuple>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

enum class Moment { WaitingForAKey, DescriptionScrolling, DescriptionHalted, InsideAnEndlessLine };

std::string nameOf(Moment moment) {
  switch (moment) {
    case Moment::WaitingForAKey:
      return "WaitingForAKey";
    case Moment::DescriptionScrolling:
      return "DescriptionScrolling";
    case Moment::DescriptionHalted:
      return "DescriptionHalted";
    case Moment::InsideAnEndlessLine:
      return "InsideAnEndlessLine";
  }
  return "?";
}

class SignalFault : public FaultSession,
                    public ::testing::WithParamInterface<std::tuple<int, Moment>> {};

TEST_P(SignalFault, TheTerminalIsRestoredAndTheStatusSaysSo) {
  const auto [signal, moment] = GetParam();
  prepareWork();
  if (moment == Moment::InsideAnEndlessLine) {
    // A sparse file of 1 TiB: one line of NULs that no one can read to its end.
    writeFile(work() / "KNOW.REV", "");
    std::filesystem::resize_file(work() / "KNOW.REV", std::uintmax_t{1} << 40);
  } else {
    // Long enough to scroll for several seconds.
    writeFile(work() / "KNOW.REV", numberedLines(200000));
  }
  const std::set<std::string> before = namesIn(work());
  startProgram();
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  if (moment == Moment::WaitingForAKey) {
    ASSERT_NO_FATAL_FAILURE(await("Please press any key to continue."));
  } else {
    ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
    // Ends the acceptance pause and halts the display before its first
    // line; the second key lets it go on.
    terminal->type("xy");
    if (moment == Moment::InsideAnEndlessLine) {
      ASSERT_NO_FATAL_FAILURE(await("The various areas will be presented one at a time."));
      std::this_thread::sleep_for(200ms);
    } else {
      ASSERT_NO_FATAL_FAILURE(awaitScrolling());
    }
    if (moment == Moment::DescriptionHalted) {
      terminal->type("h");
      ASSERT_TRUE(terminal->waitForQuiet(300ms)) << "the display halts";
      EXPECT_FALSE(terminal->capture().contains("line 200000")) << "halted before its end";
    }
  }
  ASSERT_EQ(::kill(pid, signal), 0);
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), std::to_string(128 + signal));
  EXPECT_EQ(standardError(), "");
  // Nothing half written stays; once the vital statistics are typed, the
  // unfinished appraisal is kept in the recovery file.
  std::set<std::string> expected = before;
  if (moment != Moment::WaitingForAKey) expected.insert("KORVELIN.SAV");
  EXPECT_EQ(namesIn(work()), expected);
  expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SignalFault,
    ::testing::Combine(::testing::Values(SIGTERM, SIGHUP),
                       ::testing::Values(Moment::WaitingForAKey, Moment::DescriptionScrolling,
                                         Moment::DescriptionHalted, Moment::InsideAnEndlessLine)),
    [](const ::testing::TestParamInfo<std::tuple<int, Moment>>& tested) {
      return std::string(std::get<0>(tested.param) == SIGTERM ? "Sigterm" : "Sighup") +
             nameOf(std::get<1>(tested.param));
    });

// The other signals whose default action ends the process, sent from
// outside, end it the same way: the terminal restored, 128 + the signal.
INSTANTIATE_TEST_SUITE_P(OtherEndingSignals, SignalFault,
                         ::testing::Combine(::testing::Values(SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU,
                                                              SIGVTALRM, SIGPROF, SIGPIPE),
                                            ::testing::Values(Moment::WaitingForAKey)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Moment>>& tested) {
                           return std::string(sigabbrev_np(std::get<0>(tested.param))) +
                                  nameOf(std::get<1>(tested.param));
                         });

INSTANTIATE_TEST_SUITE_P(Sigusr1, SignalFault,
                         ::testing::Combine(::testing::Values(SIGUSR1),
                                            ::testing::Values(Moment::DescriptionScrolling,
                                                              Moment::InsideAnEndlessLine)),
                         [](const ::testing::TestParamInfo<std::tuple<int, Moment>>& tested) {
                           return nameOf(std::get<1>(tested.param));
                         });

using SignalDuringSave = FaultSession;

// strace holds the report's fsync for three seconds, so the signal arrives
// while the temporary file is written and not yet renamed. The save goes
// through to its end; the program ends at its next wait. The 28 fsyncs
// before the report's are the recovery file's, saved after each of the
// eight fields, the acceptance, the sixteen ratings, the summary and the
// two comment sections.
TEST_F(SignalDuringSave, TheReportIsSavedWholeAndNoTemporaryStays) {
  std::string strace = runCommand({"sh", "-c", "command -v strace"});
  while (!strace.empty() && strace.back() == '\n') strace.pop_back();
  if (strace.empty()) GTEST_SKIP() << "needs strace to hold the save in place";
  prepareWork();
  writeFile(work() / "AB.prn", "earlier report\r\n");
  // LeakSanitizer cannot work under a tracer; the other tests look for leaks.
  startProgram({"export ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"; ",
                {strace, "-o", "/dev/null", "-e", "trace=fsync", "-e",
                 "inject=fsync:delay_enter=3000000:when=29"}});
  const int tracer = programPid();
  ASSERT_NE(tracer, 0);
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  const int pid = childOf(tracer);
  ASSERT_NE(pid, 0);
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("AB.prn already exists. Replace it? (Y/N)"));
  terminal->type("Y\r");

  std::string temporary;
  const auto deadline = std::chrono::steady_clock::now() + 10s * timeScale();
  while (temporary.empty() && std::chrono::steady_clock::now() < deadline) {
    for (const std::string& name : namesIn(work())) {
      if (name.starts_with(".korvelin-")) temporary = name;
    }
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_FALSE(temporary.empty()) << "the save began";
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 15s)) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), std::to_string(128 + SIGTERM)) << standardError();
  const std::string report = readFile(work() / "AB.prn");
  EXPECT_TRUE(isWholeReport(report)) << report;
  // Its copies follow it before the next wait.
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "AB.pdf", "AB.prn", "AB.txt"}))
      << "no temporary file";
  expectTerminalRestored();
}

// The signals of a crash (a bug's fault, or abort), sent from outside: the
// terminal is given back by the handler, and the signal then ends the
// process as it would have (the shell's 128 + the signal, core dump or
// not). Nothing is written on the way: the recovery file stays as last
// saved.
class CrashSignal : public FaultSession, public ::testing::WithParamInterface<int> {};

TEST_P(CrashSignal, TheTerminalIsGivenBackAndTheSignalEndsTheProgram) {
  const int signal = GetParam();
  prepareWork();
  startProgram();
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  await("Please press any key to continue.");
  terminal->type("x");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.cursorRow == 4 && screen.cursorColumn == 40;
  })) << terminal->capture().dump();
  terminal->type("Jane Doe\r");
  const std::filesystem::path saved = work() / "KORVELIN.SAV";
  ASSERT_TRUE(terminal->waitFor([&](const ShownScreen&) {
    return readFile(saved).find("field 1 \"Jane Doe\"") != std::string::npos;
  }));
  const std::string lastSaved = readFile(saved);

  ASSERT_EQ(::kill(pid, signal), 0);
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), std::to_string(128 + signal)) << standardError();
  expectTerminalRestored();
  EXPECT_EQ(readFile(saved), lastSaved);
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "KORVELIN.SAV"}))
      << "nothing half written";
}

INSTANTIATE_TEST_SUITE_P(Signals, CrashSignal,
                         ::testing::Values(SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL),
                         [](const ::testing::TestParamInfo<int>& tested) {
                           return std::string(sigabbrev_np(tested.param));
                         });

// Started with standard error closed (korvelin 2>&-): descriptor 2 is
// /dev/null before anything is opened, so neither the signal pipe nor a
// file can take its place and catch what is meant for standard error; the
// signals still act.
using ClosedStandardError = FaultSession;

TEST_F(ClosedStandardError, IsDevNullAndTheSignalsStillAct) {
  prepareWork();
  startProgram({"exec 2>&-; ", {}});
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  await("Please press any key to continue.");
  const std::string fd = "/proc/" + std::to_string(pid) + "/fd/";
  std::error_code error;
  EXPECT_EQ(std::filesystem::read_symlink(fd + "2", error), "/dev/null") << error.message();
  EXPECT_EQ(std::filesystem::read_symlink(fd + "0", error),
            std::filesystem::read_symlink(fd + "1", error))
      << "the terminal, as it was";

  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), std::to_string(128 + SIGTERM));
  expectTerminalRestored();
}

}  // namespace
}  // namespace korvelin::e2e
