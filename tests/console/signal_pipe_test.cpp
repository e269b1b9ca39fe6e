#include "console/signal_pipe.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace korvelin {
namespace {

struct sigaction dispositionOf(int signal) {
  struct sigaction now {};
  sigaction(signal, nullptr, &now);
  return now;
}

TEST(SignalPipe, EveryEndingSignalAndJobControlArriveAsBytes) {
  SignalPipe pipe;
  pipe.install();
  for (int signal : {SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU, SIGVTALRM, SIGPROF, SIGPIPE, SIGTERM,
                     SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGRTMIN + 1}) {
    raise(signal);
    EXPECT_EQ(pipe.take(), std::vector<int>{signal}) << sigabbrev_np(signal);
  }
  pipe.uninstall();
  EXPECT_EQ(dispositionOf(SIGUSR1).sa_handler, SIG_DFL);
  EXPECT_EQ(dispositionOf(SIGTSTP).sa_handler, SIG_DFL);
  EXPECT_EQ(pipe.readEnd(), -1);
}

TEST(SignalPipe, ASignalIgnoredAtTheStartStaysIgnoredButContinueIsWatched) {
  signal(SIGUSR2, SIG_IGN);
  signal(SIGCONT, SIG_IGN);
  SignalPipe pipe;
  pipe.install();
  EXPECT_EQ(dispositionOf(SIGUSR2).sa_handler, SIG_IGN);
  raise(SIGUSR2);
  raise(SIGCONT);
  EXPECT_EQ(pipe.take(), std::vector<int>{SIGCONT});
  pipe.uninstall();
  EXPECT_EQ(dispositionOf(SIGUSR2).sa_handler, SIG_IGN);
  EXPECT_EQ(dispositionOf(SIGCONT).sa_handler, SIG_IGN);
  signal(SIGUSR2, SIG_DFL);
  signal(SIGCONT, SIG_DFL);
}

// In a child: it stops as SIGTSTP would stop it, goes on after SIGCONT,
// and has the pipe's handler for SIGTSTP back (exit status 0).
TEST(SignalPipe, StopProcessStopsUntilContinuedAndKeepsTheHandler) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A group of its own under this process: the kernel discards stop
    // signals sent to an orphaned group, which the test's own group is when
    // it runs without job control (as in CI).
    setpgid(0, 0);
    SignalPipe pipe;
    pipe.install();
    const auto handler = dispositionOf(SIGTSTP).sa_handler;
    pipe.stopProcess(SIGTSTP);
    const bool same = dispositionOf(SIGTSTP).sa_handler == handler && handler != SIG_DFL;
    pipe.uninstall();
    _exit(same ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, WUNTRACED), child);
  ASSERT_TRUE(WIFSTOPPED(status));
  EXPECT_EQ(WSTOPSIG(status), SIGTSTP);
  kill(child, SIGCONT);
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
}  // namespace korvelin
