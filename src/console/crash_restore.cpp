#include "console/crash_restore.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

namespace korvelin {

namespace {

// What the handler needs, prepared while nothing goes wrong. A signal
// handler can reach nothing else, so this lives outside any object.
struct PreparedExit {
  volatile sig_atomic_t armed = 0;
  int outputFd = -1;
  int terminalFd = -1;
  char leaveSequence[kMaxCrashLeaveSequence] = {};
  std::size_t leaveLength = 0;
  termios modes{};
};
PreparedExit prepared;

struct Found {
  bool installed = false;
  struct sigaction action {};
};
std::array<Found, kCrashSignals.size()> found;

// Enough for the handler's few calls when no stack of this kind was set up
// (a sanitizer sets up its own).
alignas(16) char alternateStack[64 * 1024];
bool ownAlternateStack = false;

// How long a crash waits for a terminal that takes no more.
constexpr int kWriteTries = 5;
constexpr int kTryMillis = 100;

std::size_t indexOf(int signal) {
  return static_cast<std::size_t>(std::find(kCrashSignals.begin(), kCrashSignals.end(), signal) -
                                  kCrashSignals.begin());
}

// Async-signal-safe: write, poll and tcsetattr only.
void giveTerminalBackNow() {
  if (prepared.armed == 0) return;
  prepared.armed = 0;
  std::size_t sent = 0;
  int tries = 0;
  while (sent < prepared.leaveLength) {
    const ssize_t written =
        ::write(prepared.outputFd, prepared.leaveSequence + sent, prepared.leaveLength - sent);
    if (written > 0) {
      sent += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN && ++tries <= kWriteTries) {
      pollfd out{prepared.outputFd, POLLOUT, 0};
      ::poll(&out, 1, kTryMillis);
    } else {
      break;
    }
  }
  ::tcsetattr(prepared.terminalFd, TCSANOW, &prepared.modes);
}

extern "C" void onCrash(int signal, siginfo_t* info, void*) {
  const int savedErrno = errno;
  giveTerminalBackNow();
  const std::size_t at = indexOf(signal);
  // si_code above 0: the kernel reports a fault of this very instruction.
  const bool fault = signal != SIGABRT && info != nullptr && info->si_code > 0;
  if (fault && at < found.size()) {
    // On return the instruction runs again and faults again, now into the
    // handler found at start (a sanitizer's report of the real fault) or
    // the default action, with the faulting instruction in the core dump.
    ::sigaction(signal, &found[at].action, nullptr);
    errno = savedErrno;
    return;
  }
  // Sent (kill, or abort's raise): it ends the process by the default
  // action once the handler returns and the signal is unblocked.
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  ::sigaction(signal, &byDefault, nullptr);
  ::raise(signal);
  errno = savedErrno;
}

}  // namespace

void installCrashRestore() {
  stack_t current{};
  if (!ownAlternateStack && sigaltstack(nullptr, &current) == 0 &&
      (current.ss_flags & SS_DISABLE) != 0) {
    stack_t ours{};
    ours.ss_sp = alternateStack;
    ours.ss_size = sizeof alternateStack;
    ownAlternateStack = sigaltstack(&ours, nullptr) == 0;
  }
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (found[i].installed) continue;
    struct sigaction action {};
    action.sa_sigaction = onCrash;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    if (sigaction(kCrashSignals[i], &action, &found[i].action) != 0) continue;
    if ((found[i].action.sa_flags & SA_SIGINFO) == 0 && found[i].action.sa_handler == SIG_IGN) {
      sigaction(kCrashSignals[i], &found[i].action, nullptr);
      continue;
    }
    found[i].installed = true;
  }
}

void uninstallCrashRestore() {
  disarmCrashRestore();
  for (std::size_t i = 0; i < kCrashSignals.size(); ++i) {
    if (!found[i].installed) continue;
    sigaction(kCrashSignals[i], &found[i].action, nullptr);
    found[i].installed = false;
  }
  if (ownAlternateStack) {
    stack_t off{};
    off.ss_flags = SS_DISABLE;
    sigaltstack(&off, nullptr);
    ownAlternateStack = false;
  }
}

void armCrashRestore(int outputFd, int terminalFd, std::string_view leaveSequence,
                     const termios& modes) {
  disarmCrashRestore();
  prepared.outputFd = outputFd;
  prepared.terminalFd = terminalFd;
  prepared.leaveLength = std::min(leaveSequence.size(), kMaxCrashLeaveSequence);
  std::memcpy(prepared.leaveSequence, leaveSequence.data(), prepared.leaveLength);
  prepared.modes = modes;
  // The handler sees the fields above whole before it sees the flag.
  std::atomic_signal_fence(std::memory_order_seq_cst);
  prepared.armed = 1;
}

void disarmCrashRestore() {
  prepared.armed = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace korvelin
