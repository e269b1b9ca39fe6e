#include "files/spooler_command.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "support/environment_variable.h"
#include "support/stand_in_lp.h"

namespace korvelin {
namespace {

using testing::EnvironmentVariable;
using testing::StandInLp;

// The pid a stand-in wrote to @DIR@/pid, once it has.
int pidLeft(const StandInLp& commands) {
  // Polls up to 1000 times, 5 ms apart (about 5 s), and accepts the pid only once its newline is
  // there, so a half-written number is never read; 0 means it never appeared.
  for (int round = 0; round < 1000; ++round) {
    const std::optional<std::string> pid = commands.left("pid");
    if (pid && pid->ends_with("\n")) return std::stoi(*pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return 0;
}

// Signal 0 only tests whether the process exists. A zombie still exists, so ESRCH shows the child
// was killed and also reaped.
bool gone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

TEST(SpoolerCommand, KeepsStandardOutputUpToItsLimitAndDrainsTheRest) {
  StandInLp commands("exit 0");
  // Far more than a pipe holds: a command left blocked on it would never end.
  commands.add("talker", "echo 'to the screen?' >&2\nhead -c 300000 /dev/zero | tr '\\0' x");
  const SpoolerCommand talker{{"talker"}, 1000};
  const SpoolerOutcome outcome = runSpoolerCommand(talker, "", {});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, std::string(1000, 'x')) << "standard error is never kept";
  EXPECT_TRUE(outcome.outputCut);
  EXPECT_EQ(commandFailure(talker, outcome), "talker printed more than was asked for");
}

TEST(SpoolerCommand, InputArgumentsAndOutputAsGiven) {
  StandInLp commands("exit 0");
  commands.add("echoer", "printf '%s|' \"$@\"\ncat");
  // Spaces, $HOME, ';' and '*' reach the command unchanged, one argument each.
  const SpoolerCommand echoer{{"echoer", "-d", "a b", "$HOME", ";", "*"}, 1000};
  const SpoolerOutcome outcome = runSpoolerCommand(echoer, "the input\n", {});
  EXPECT_EQ(outcome.output, "-d|a b|$HOME|;|*|the input\n") << "each argument one item, no shell";
  EXPECT_EQ(commandFailure(echoer, outcome), std::nullopt);
}

TEST(SpoolerCommand, APlainLocaleReplacesOnlyLcAll) {
  StandInLp commands("exit 0");
  commands.add("locale-teller", "printf '%s %s %s' \"$LC_ALL\" \"$LANG\" \"$KORVELIN_MARK\"");
  const EnvironmentVariable lcAll("LC_ALL", "de_DE.UTF-8");
  const EnvironmentVariable lang("LANG", "de_DE.UTF-8");
  const EnvironmentVariable mark("KORVELIN_MARK", "kept");
  SpoolerCommand teller{{"locale-teller"}, 1000};
  EXPECT_EQ(runSpoolerCommand(teller, "", {}).output, "de_DE.UTF-8 de_DE.UTF-8 kept");
  teller.plainLocale = true;
  // With plainLocale set, LC_ALL becomes C, while LANG and the other variables pass through as
  // they were.
  EXPECT_EQ(runSpoolerCommand(teller, "", {}).output, "C de_DE.UTF-8 kept");
}

TEST(SpoolerCommand, KilledAtItsDeadline) {
  StandInLp commands("exit 0");
  commands.add("sleeper", "echo $$ > @DIR@/pid\nexec sleep 30");
  const SpoolerCommand sleeper{{"sleeper"}, 1000, false, 300};
  const auto started = std::chrono::steady_clock::now();
  const SpoolerOutcome outcome = runSpoolerCommand(sleeper, "", {});
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
  EXPECT_TRUE(outcome.timedOut);
  EXPECT_EQ(commandFailure(sleeper, outcome), "sleeper did not finish in time");
  const int pid = pidLeft(commands);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(gone(pid)) << "killed and reaped";
}

TEST(SpoolerCommand, AQuestionLeftByTheCallersWaitIsKilled) {
  StandInLp commands("exit 0");
  commands.add("sleeper", "echo $$ > @DIR@/pid\nexec sleep 30");
  struct Left {};
  // Leaves the wait once the command runs, as F2 or a signal would.
  const PrintWait leave = [&commands](std::span<pollfd>, int) {
    pidLeft(commands);
    throw Left{};
  };
  const SpoolerCommand sleeper{{"sleeper"}, 1000, false, -1, true};
  // The exception leaves runSpoolerCommand, and only after the child has been killed, as the check
  // that follows shows.
  EXPECT_THROW(runSpoolerCommand(sleeper, "", leave), Left);
  const int pid = pidLeft(commands);
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(gone(pid)) << "killed and reaped";
}

}  // namespace
}  // namespace korvelin
