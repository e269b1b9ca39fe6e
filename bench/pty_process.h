#pragma once
// A program running in a pseudo-terminal of its own, seen from the keyboard
// side: keys go in, the bytes the program writes come back with the time
// they arrived. The benchmark measures everything through this.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "vt_screen.h"

namespace korvelin::bench {

using Clock = std::chrono::steady_clock;

// Microseconds between two instants, as a double for statistics.
double microsBetween(Clock::time_point from, Clock::time_point to);

struct Launch {
  std::vector<std::string> argv;         // argv[0] is looked up on PATH
  std::string directory;                 // the working directory
  std::vector<std::string> environment;  // the whole environment, NAME=value
  int rows = 25;
  int columns = 80;
};

// What the program wrote in answer to something: its bytes and when the
// first and the last of them arrived.
struct Answer {
  std::string bytes;
  std::optional<Clock::time_point> firstAt;
  std::optional<Clock::time_point> lastAt;
};

class PtyProcess {
 public:
  // Starts the program; `startedAt` is taken just before the fork, so a
  // start-up figure includes fork and exec. Throws std::runtime_error.
  explicit PtyProcess(const Launch& launch);
  // Ends the program (SIGTERM, then SIGKILL) if it still runs.
  ~PtyProcess();
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  pid_t pid() const { return pid_; }
  Clock::time_point startedAt() const { return startedAt_; }
  const VtScreen& screen() const { return screen_; }

  // Writes `keys` to the terminal as one write, as a terminal would send a
  // key; returns the instant just before the write.
  Clock::time_point send(const std::string& keys);

  // Writes `bytes` (a paste, more than the terminal's input buffer holds)
  // while reading what the program writes meanwhile into `answer`, so
  // neither side can block the other; returns the instant before the first
  // write.
  Clock::time_point sendReading(const std::string& bytes, Answer& answer);

  // Collects output until `answer` (which may hold bytes already) has been
  // quiet for `quiet`, at most `limit` in all.
  void settleInto(Answer& answer, std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

  // Whether the program has turned bracketed paste on (and not off again).
  bool bracketedPaste() const { return bracketedPaste_; }

  // Collects output until the program has written nothing for `quiet`
  // (counted from the last byte, or from now when nothing comes at all),
  // at most `limit` in all.
  Answer settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

  // Waits up to `limit` for the first byte of an answer, then until the
  // output has been quiet for `quiet`.
  Answer awaitAnswer(std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

  // Reads until `ready(screen)` holds, then until quiet for `quiet`. Throws
  // std::runtime_error, showing the screen, when `limit` passes first.
  Answer awaitScreen(const std::function<bool(const VtScreen&)>& ready, const std::string& what,
                     std::chrono::milliseconds quiet, std::chrono::milliseconds limit);

  // Reads until the program has gone (its terminal closed) and reaps it;
  // the exit status as waitpid gives it, or nullopt after `limit`.
  std::optional<int> awaitExit(std::chrono::milliseconds limit);

  // Asks the program to end (SIGTERM) and waits for it.
  void terminate();

 private:
  // Reads what is there, waiting at most `timeout`; false when nothing came.
  bool readSome(int timeoutMillis, Answer& answer);

  int master_ = -1;
  pid_t pid_ = -1;
  bool reaped_ = false;
  bool hungUp_ = false;
  Clock::time_point startedAt_;
  VtScreen screen_;
  bool bracketedPaste_ = false;
  std::string modeTail_;  // the end of the last chunk, for a mode switch split over reads
};

}  // namespace korvelin::bench
