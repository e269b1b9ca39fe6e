/*
 * Holds the bytes the terminal has not yet taken in unsent_, with sent_ marking how far writing
 * got, and writes only through a non-blocking descriptor so no call sleeps in write(). attach()
 * chooses that descriptor, send() and flush() advance the queue, and sendWithin() adds a poll loop
 * bounded in time. detach(), also run by the destructor, closes an own descriptor or puts a shared
 * one's flags back.
 */
#include "console/terminal_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace korvelin {

namespace {

Millis monotonicMillis() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<Millis>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

}  // namespace

void TerminalOutput::attach(int terminalFd) {
  detach();
  char name[256];
  // A descriptor opened anew by name has its own file status flags, so making it non-blocking
  // leaves the shell's descriptor as it was.
  if (ttyname_r(terminalFd, name, sizeof name) == 0) {
    const int own = ::open(name, O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    // The name must still lead to the same device (another /dev/pts in a
    // container would not).
    struct stat ours {};
    struct stat opened {};
    if (own >= 0 && fstat(terminalFd, &ours) == 0 && fstat(own, &opened) == 0 &&
        ours.st_rdev == opened.st_rdev) {
      fd_ = own;
      ownDescriptor_ = true;
      return;
    }
    if (own >= 0) ::close(own);
  }
  fd_ = terminalFd;
  ownDescriptor_ = false;
  // Saved before O_NONBLOCK is added, so detach() restores exactly these; -1 means nothing is put
  // back.
  sharedFlags_ = fcntl(terminalFd, F_GETFL);
  if (sharedFlags_ >= 0 && (sharedFlags_ & O_NONBLOCK) == 0) {
    fcntl(terminalFd, F_SETFL, sharedFlags_ | O_NONBLOCK);
  }
}

void TerminalOutput::detach() {
  if (fd_ >= 0) {
    if (ownDescriptor_) {
      ::close(fd_);
    } else if (sharedFlags_ >= 0) {
      fcntl(fd_, F_SETFL, sharedFlags_);
    }
  }
  fd_ = -1;
  ownDescriptor_ = false;
  sharedFlags_ = -1;
  drop();
}

void TerminalOutput::drop() {
  unsent_.clear();
  sent_ = 0;
}

bool TerminalOutput::send(std::string_view bytes) {
  if (fd_ < 0) return false;
  if (!pending()) drop();
  unsent_.append(bytes);
  return flush();
}

bool TerminalOutput::flush() {
  if (fd_ < 0) return false;
  while (pending()) {
    const ssize_t written = ::write(fd_, unsent_.data() + sent_, unsent_.size() - sent_);
    if (written > 0) {
      sent_ += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // True with bytes still queued: callers check pending() to know whether to wait.
      return true;  // the terminal takes no more now; the rest waits
    } else {
      // Any other error, or a write of zero bytes, counts as the terminal gone.
      drop();
      return false;
    }
  }
  drop();
  return true;
}

bool TerminalOutput::sendWithin(std::string_view bytes, Millis budget) {
  if (!send(bytes)) return false;
  // One fixed deadline: with a budget of 500 and a poll woken after 300, the next poll waits at
  // most 200.
  const Millis end = monotonicMillis() + budget;
  while (pending()) {
    const Millis left = end - monotonicMillis();
    if (left <= 0) return false;
    pollfd out{fd_, POLLOUT, 0};
    if (poll(&out, 1, static_cast<int>(std::min<Millis>(left, 1 << 30))) < 0 && errno != EINTR) {
      return false;
    }
    if (!flush()) return false;
  }
  return true;
}

}  // namespace korvelin
