#pragma once
// Signals turned into bytes on a pipe, so a wait in poll() wakes for them
// and they are handled in ordinary code, not in a signal handler.

#include <signal.h>

#include <array>
#include <vector>

namespace korvelin {

class SignalPipe {
 public:
  // The signals whose default action ends the process and that can arrive
  // from outside. Each is turned into an orderly end with the terminal
  // given back (the real-time signals join them when installed). Faults
  // that a handler cannot return from (SIGSEGV, SIGBUS, ...) and SIGABRT
  // are not among them: crash_restore.h gives the terminal back for those.
  static constexpr std::array<int, 15> kEndingSignals = {
      SIGTERM, SIGHUP,    SIGINT,  SIGQUIT, SIGUSR1, SIGUSR2,   SIGALRM, SIGXCPU,
      SIGXFSZ, SIGVTALRM, SIGPROF, SIGPIPE, SIGPOLL, SIGSTKFLT, SIGPWR};
  // Job control: a stop from outside and the continue after it.
  static constexpr std::array<int, 4> kJobControlSignals = {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT};

  SignalPipe() = default;
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;
  ~SignalPipe() { uninstall(); }

  // Opens the pipe and installs the handlers for the signals above and the
  // resize. A signal that was ignored when the program started (nohup, a
  // shell without job control) stays ignored; the resize and SIGCONT are
  // always watched. Throws std::system_error when no pipe can be had. One
  // at a time.
  void install();
  // Puts the earlier handlers back and closes the pipe; safe to call twice.
  void uninstall();

  // The end to poll for reading; -1 when not installed.
  int readEnd() const { return fds_[0]; }
  // The signals that arrived since the last call, oldest first.
  std::vector<int> take();

  // Stops the process as `signal` (SIGTSTP, SIGTTIN or SIGTTOU) would by
  // its default action, and returns once it is continued, with the
  // handler in place again.
  void stopProcess(int signal);

 private:
  static constexpr int kMaxSignal = 64;
  std::array<int, 2> fds_{-1, -1};
  std::array<struct sigaction, kMaxSignal + 1> saved_{};
  std::vector<int> installed_;
};

// Whether `signal` asks the process to stop (SIGTSTP, SIGTTIN, SIGTTOU).
bool isStopSignal(int signal);

}  // namespace korvelin
