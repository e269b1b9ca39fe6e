/*
 * Tests resultFromChild, which runs a piece of work in a separate process and brings back either
 * the bytes the work returned or a ChildFailure whose reason says what went wrong. The cases check
 * several things. A megabyte covering every byte value and an empty string both come back intact.
 * A ChildFailure, a thrown exception, a crash and a bare exit each become a reason. A signal
 * handler installed by the program does not run in the child. The child's writes to standard
 * output and error stay off the caller's screen. A caller's ChildWait does the waiting, and when
 * it throws, the child is killed and reaped.
 */
#include "files/child_result.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

// Turns a result into text for assertion messages and comparisons: the failure's reason, or the
// fixed "(a result)" when the child returned bytes.
std::string failureOf(const std::variant<std::string, ChildFailure>& result) {
  const auto* failure = std::get_if<ChildFailure>(&result);
  return failure != nullptr ? failure->reason : "(a result)";
}

TEST(ChildResult, BringsBackTheBytesOrTheFailure) {
  // More than a pipe holds, with every byte value.
  std::string large(1 << 20, '\0');
  // Because 7 is odd, i * 7 truncated to char runs through all 256 byte values in every 256
  // positions. For example, i = 37 gives 259, which is stored as byte 3.
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 7);
  std::variant<std::string, ChildFailure> result =
      resultFromChild([&]() -> std::variant<std::string, ChildFailure> { return large; });
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << failureOf(result);
  EXPECT_TRUE(std::get<std::string>(result) == large);

  // An empty string must come back as a string result, not as the "ended without a result" failure
  // that a child exiting without a result produces.
  result = resultFromChild([]() -> std::variant<std::string, ChildFailure> { return ""; });
  ASSERT_TRUE(std::holds_alternative<std::string>(result)) << failureOf(result);
  EXPECT_EQ(std::get<std::string>(result), "");

  const struct {
    const char* name;
    ChildWork work;
    std::string reason;
  } failures[] = {
      {"a failure", [] { return ChildFailure{"no font"}; }, "no font"},
      {"an exception",
       []() -> std::variant<std::string, ChildFailure> {
         // The expected reason for this case is the exception's what() text.
         throw std::runtime_error("thrown in the child");
       },
       "thrown in the child"},
      {"a crash", []() -> std::variant<std::string, ChildFailure> { std::abort(); },
       "the child was ended by signal " + std::to_string(SIGABRT)},
      {"an exit without a result", []() -> std::variant<std::string, ChildFailure> { _exit(3); },
       "the child ended without a result (status 3)"},
  };
  for (const auto& c : failures) {
    // Only a prefix of each reason is compared, so anything the implementation appends after the
    // expected text does not matter.
    EXPECT_EQ(failureOf(resultFromChild(c.work)).substr(0, c.reason.size()), c.reason) << c.name;
  }
}

// Set only by noteSignal. It stays 0 in this process as long as the work really runs in another
// process.
volatile sig_atomic_t handled = 0;
void noteSignal(int) { handled = 1; }

TEST(ChildResult, TheChildDoesNotKeepTheProgramsSignalHandlers) {
  struct sigaction ours {};
  ours.sa_handler = noteSignal;
  struct sigaction previous {};
  // The earlier disposition is saved so it can be put back after the call, leaving SIGUSR1 as it
  // was for later tests.
  ASSERT_EQ(sigaction(SIGUSR1, &ours, &previous), 0);
  // With the program's handler the child would go on and return "kept".
  const std::variant<std::string, ChildFailure> result =
      resultFromChild([]() -> std::variant<std::string, ChildFailure> {
        raise(SIGUSR1);
        return "kept";
      });
  sigaction(SIGUSR1, &previous, nullptr);
  // The trailing " (" pins where the signal number ends, so a reason naming another signal whose
  // number merely begins with the same digits cannot match.
  const std::string ended = "the child was ended by signal " + std::to_string(SIGUSR1) + " (";
  EXPECT_EQ(failureOf(result).substr(0, ended.size()), ended);
  // Would be 1 if the work had run in this process, where raise would have reached noteSignal.
  EXPECT_EQ(handled, 0);
}

TEST(ChildResult, TheChildsOutputAndErrorsStayOffTheScreen) {
  testing::TempWorkingDirectory directory;
  const std::string screen = (directory.path() / "screen").string();
  // Flushes every stdio buffer before the descriptors are swapped, so earlier pending output does
  // not land in the screen file.
  std::fflush(nullptr);
  const int savedOut = dup(STDOUT_FILENO);
  const int savedErr = dup(STDERR_FILENO);
  std::FILE* file = std::fopen(screen.c_str(), "w");
  ASSERT_NE(file, nullptr);
  // Both standard descriptors of this process now point at the file, so anything the child writes
  // through descriptors it inherits would land there.
  dup2(fileno(file), STDOUT_FILENO);
  dup2(fileno(file), STDERR_FILENO);
  const std::variant<std::string, ChildFailure> result =
      resultFromChild([]() -> std::variant<std::string, ChildFailure> {
        std::fputs("Fontconfig warning: noise\n", stderr);
        (void)!write(STDOUT_FILENO, "more noise\n", 11);
        return "made";
      });
  // Puts the real standard descriptors back before the assertions, so gtest's own messages are
  // shown normally.
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  std::fclose(file);
  EXPECT_EQ(failureOf(result), "(a result)");
  // The file must be empty while the result still arrives: the child's noise went elsewhere, but
  // the channel carrying its result did not.
  EXPECT_EQ(testing::fileBytes(screen), "");
}

TEST(ChildResult, TheWaitGoesThroughTheCallersWaitAndLeavingItEndsTheChild) {
  testing::TempWorkingDirectory directory;
  const std::string pidFile = (directory.path() / "pid").string();
  int waits = 0;
  // Receives the descriptors to watch and an int that this wait ignores. It expects exactly one
  // descriptor, waits up to 500 × 10 ms = 5 s for the pid to appear, then throws as a quitting
  // user would.
  const ChildWait quitting = [&](std::span<pollfd> watched, int) {
    ++waits;
    EXPECT_EQ(watched.size(), 1u);
    // Once the child has said who it is, the user quits.
    for (int tries = 0; tries < 500 && testing::fileBytes(pidFile).empty(); ++tries) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    throw std::runtime_error("quit");
  };
  // The file exists but is empty before the call, so the polling loop can tell when the child has
  // written its pid.
  testing::writeFileBytes(pidFile, "");
  EXPECT_THROW(resultFromChild(
                   [&]() -> std::variant<std::string, ChildFailure> {
                     std::ofstream(pidFile) << getpid();
                     // The child never returns on its own. Only the kill that follows the throw
                     // can end it.
                     for (;;) pause();
                   },
                   quitting),
               std::runtime_error);
  EXPECT_EQ(waits, 1);
  const pid_t child = std::stoi(testing::fileBytes(pidFile));
  // Killed and reaped: no such process any more.
  EXPECT_EQ(kill(child, 0), -1);
  // kill with signal 0 only checks whether the process exists. An unreaped zombie would still
  // exist, so ESRCH shows the child was both killed and reaped.
  EXPECT_EQ(errno, ESRCH);
}

}  // namespace
}  // namespace korvelin
