#include "console/signal_pipe.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

bool alwaysWatched(int signal) { return signal == SIGWINCH || signal == SIGCONT; }

}  // namespace

bool isStopSignal(int signal) {
  return signal == SIGTSTP || signal == SIGTTIN || signal == SIGTTOU;
}

void SignalPipe::install() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    throw std::system_error(errno, std::generic_category(), "signal pipe");
  }
  fds_ = {fds[0], fds[1]};
  pipeWriteEnd = fds[1];

  std::vector<int> watched(kEndingSignals.begin(), kEndingSignals.end());
  watched.insert(watched.end(), kJobControlSignals.begin(), kJobControlSignals.end());
  watched.push_back(SIGWINCH);
  for (int signal = SIGRTMIN; signal <= std::min(SIGRTMAX, kMaxSignal); ++signal) {
    watched.push_back(signal);
  }

  for (int signal : watched) {
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // A read or a terminal mode change made from the background raises
    // SIGTTIN or SIGTTOU again each time it is restarted; without
    // SA_RESTART it fails with EINTR and the stop is acted on.
    action.sa_flags = isStopSignal(signal) ? 0 : SA_RESTART;
    struct sigaction& saved = saved_[static_cast<std::size_t>(signal)];
    if (sigaction(signal, &action, &saved) != 0) continue;
    if (saved.sa_handler == SIG_IGN && !alwaysWatched(signal)) {
      sigaction(signal, &saved, nullptr);
      continue;
    }
    installed_.push_back(signal);
  }
}

void SignalPipe::uninstall() {
  for (int signal : installed_)
    sigaction(signal, &saved_[static_cast<std::size_t>(signal)], nullptr);
  installed_.clear();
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

void SignalPipe::stopProcess(int signal) {
  struct sigaction byDefault {};
  byDefault.sa_handler = SIG_DFL;
  sigemptyset(&byDefault.sa_mask);
  struct sigaction ours {};
  sigaction(signal, &byDefault, &ours);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  // The default action stops the process before raise() returns; SIGCONT
  // lets it go on from here.
  raise(signal);
  sigaction(signal, &ours, nullptr);
}

}  // namespace korvelin
