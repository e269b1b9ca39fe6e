/*
 * Checks, for SIGXFSZ and SIGPIPE, that a SignalIgnored sets SIG_IGN while in scope and puts back
 * the handler installed before it.
 */
#include "util/signal_ignored.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstring>

namespace korvelin {
namespace {

// A handler unlike SIG_DFL and SIG_IGN, so restoring the earlier disposition is visible.
void doNothing(int) {}

TEST(SignalIgnored, IgnoresTheSignalWhileItLivesAndRestoresTheEarlierDisposition) {
  for (const int signal : {SIGXFSZ, SIGPIPE}) {
    SCOPED_TRACE(::strsignal(signal));
    struct sigaction handler {
    }, previous{};
    handler.sa_handler = doNothing;
    ::sigemptyset(&handler.sa_mask);
    ASSERT_EQ(::sigaction(signal, &handler, &previous), 0);
    {
      const SignalIgnored ignored(signal);
      struct sigaction inside {};
      ::sigaction(signal, nullptr, &inside);
      EXPECT_EQ(inside.sa_handler, SIG_IGN);
    }
    struct sigaction after {};
    ::sigaction(signal, nullptr, &after);
    // The test's own handler must return, not the default.
    EXPECT_EQ(after.sa_handler, handler.sa_handler);
    ::sigaction(signal, &previous, nullptr);
  }
}

}  // namespace
}  // namespace korvelin
