#pragma once
// The device under the console model: something that shows a Screen, delivers
// keys, keeps time and makes sounds. The real one drives a terminal; tests use
// a scripted one with a virtual clock.

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "console/key.h"
#include "console/screen.h"

namespace korvelin {

using Millis = std::int64_t;

struct CalendarDate {
  int year = 1990;
  int month = 1;  // 1-12
  int day = 1;    // 1-31
};

// Thrown out of a wait when the process was asked to end by a signal
// (SIGTERM, SIGHUP, SIGUSR1, ... every one whose default action ends the
// process) or lost its terminal (as SIGHUP). Not a std::exception, so no
// generic handler swallows it.
struct TerminatedBySignal {
  int signal;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Makes the device show `screen` (cells and cursor). Called only when the
  // program is about to wait or to end, so output goes out in one piece.
  virtual void present(const Screen& screen) = 0;

  // Appends the key texts that arrive until `deadline` (on the clock of now())
  // to `keys`, returning as soon as at least one key arrived or the deadline
  // passed. No deadline: wait as long as it takes. A deadline at or before
  // now(): take only what is already there. F2 is delivered as its key text
  // (code 0, scan code 60); the console turns it into the quit flag.
  virtual void readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) = 0;

  // Like readKeys, but also returns as soon as one of `watched` is ready
  // (its revents set): a wait for something else (a child process, a pipe)
  // in which keys and signals still act. Keys that arrive are appended to
  // `keys` and the wait goes on only if the caller calls again. A device
  // without a keyboard of its own only waits for `watched`.
  virtual void awaitReady(std::span<pollfd> watched, std::optional<Millis> deadline,
                          [[maybe_unused]] std::deque<KeyText>& keys) {
    const Millis wait = deadline ? std::max<Millis>(*deadline - now(), 0) : -1;
    ::poll(watched.data(), watched.size(), static_cast<int>(std::min<Millis>(wait, 1 << 30)));
  }

  // A monotonic clock in milliseconds.
  virtual Millis now() = 0;

  // Starts a tone and returns at once; the console keeps track of when it ends.
  virtual void startTone(int frequency, Millis duration) = 0;

  // Rings the standard warning bell once.
  virtual void ringBell() = 0;

  virtual CalendarDate today() = 0;
};

}  // namespace korvelin
