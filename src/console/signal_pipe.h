#pragma once
// Signals turned into bytes on a pipe, so a wait in poll() wakes for them
// and they are handled in ordinary code, not in a signal handler.

#include <signal.h>

#include <array>
#include <vector>

namespace korvelin {

class SignalPipe {
 public:
  // The signals watched: the ones that end the program and the resize.
  static constexpr std::array<int, 5> kSignals = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGWINCH};

  SignalPipe() = default;
  SignalPipe(const SignalPipe&) = delete;
  SignalPipe& operator=(const SignalPipe&) = delete;
  ~SignalPipe() { uninstall(); }

  // Opens the pipe and installs the handlers; a signal that was ignored
  // when the program started (nohup) stays ignored, the resize excepted.
  // Throws std::system_error when no pipe can be had. One at a time.
  void install();
  // Puts the earlier handlers back and closes the pipe; safe to call twice.
  void uninstall();

  // The end to poll for reading; -1 when not installed.
  int readEnd() const { return fds_[0]; }
  // The signals that arrived since the last call, oldest first.
  std::vector<int> take();

 private:
  std::array<int, 2> fds_{-1, -1};
  std::array<struct sigaction, kSignals.size()> saved_{};
  bool installed_ = false;
};

}  // namespace korvelin
