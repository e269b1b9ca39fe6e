#include "console/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace korvelin {

namespace {

// The write end of the pipe. A signal handler can reach nothing else, so
// this one value lives outside any object.
volatile sig_atomic_t pipeWriteEnd = -1;

extern "C" void onSignal(int signal) {
  const int savedErrno = errno;
  const auto byte = static_cast<unsigned char>(signal);
  if (pipeWriteEnd >= 0) {
    // A full pipe drops the byte; the signals already in it are seen.
    [[maybe_unused]] const ssize_t written = ::write(pipeWriteEnd, &byte, 1);
  }
  errno = savedErrno;
}

}  // namespace

void SignalPipe::install() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "signal pipe");
  }
  fds_ = {fds[0], fds[1]};
  pipeWriteEnd = fds[1];
  struct sigaction action {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) {
    sigaction(kSignals[i], &action, &saved_[i]);
    if (saved_[i].sa_handler == SIG_IGN && kSignals[i] != SIGWINCH) {
      sigaction(kSignals[i], &saved_[i], nullptr);
    }
  }
  installed_ = true;
}

void SignalPipe::uninstall() {
  if (installed_) {
    installed_ = false;
    for (std::size_t i = 0; i < kSignals.size(); ++i) sigaction(kSignals[i], &saved_[i], nullptr);
  }
  pipeWriteEnd = -1;
  for (int& fd : fds_) {
    if (fd >= 0) close(fd);
    fd = -1;
  }
}

std::vector<int> SignalPipe::take() {
  std::vector<int> signals;
  if (fds_[0] < 0) return signals;
  unsigned char bytes[64];
  ssize_t count;
  while ((count = ::read(fds_[0], bytes, sizeof bytes)) > 0) {
    signals.insert(signals.end(), bytes, bytes + count);
  }
  return signals;
}

}  // namespace korvelin
