/*
 * Implements PtyProcess on forkpty. The parent keeps the master side non-blocking, and every read
 * goes through readSome, which appends bytes to an Answer with their arrival times, feeds the
 * VtScreen, follows the bracketed-paste switch and marks the terminal hung up when a read fails.
 * settle, settleInto, awaitAnswer, awaitScreen and awaitExit are loops around readSome with
 * different stop conditions, each bounded by a steady_clock deadline. Once hungUp_ is set no
 * further reads happen, and reaped_ records that waitpid has collected the child so it is not
 * signalled again.
 */
#include "pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace korvelin::bench {

namespace {

// Rounds up to whole milliseconds so poll never wakes before the deadline: 1500 µs left gives 2
// ms, and a deadline already past gives 0, which makes poll return at once.
int millisUntil(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
  if (left.count() <= 0) return 0;
  return static_cast<int>((left.count() + 999) / 1000);
}

// Runs only in the forked child; it reports on stderr, which is the pseudo-terminal, and exits
// with 127, what shells report for a command that could not be run.
[[noreturn]] void failInChild(const char* what) {
  const std::string text = std::string("bench: ") + what + ": " + std::strerror(errno) + "\n";
  [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
  _exit(127);
}

}  // namespace

double microsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

PtyProcess::PtyProcess(const Launch& launch) : screen_(launch.rows, launch.columns) {
  // Everything the child needs is prepared before the fork: after it only
  // async-signal-safe calls may run.
  std::vector<char*> argv;
  for (const std::string& arg : launch.argv) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& entry : launch.environment) {
    envp.push_back(const_cast<char*>(entry.c_str()));
  }
  envp.push_back(nullptr);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(launch.rows);
  size.ws_col = static_cast<unsigned short>(launch.columns);

  startedAt_ = Clock::now();
  // The child gets the slave side as its controlling terminal and its standard streams, with the
  // window size already set; the parent gets the master in master_.
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error(std::string("forkpty: ") + std::strerror(errno));
  if (pid_ == 0) {
    // execvpe searches PATH for argv[0] and uses only the given environment; it returns only on
    // failure.
    if (chdir(launch.directory.c_str()) != 0) failInChild("chdir");
    execvpe(argv[0], argv.data(), envp.data());
    failInChild(argv[0]);
  }
  // Close-on-exec keeps later children, such as another PtyProcess, from inheriting this master;
  // non-blocking mode makes reads and writes return EAGAIN, and all waiting is done by poll.
  fcntl(master_, F_SETFD, FD_CLOEXEC);
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProcess::~PtyProcess() {
  // SIGTERM first, with two seconds in which awaitExit keeps draining the output, then SIGKILL and
  // a blocking waitpid.
  if (!reaped_ && pid_ > 0) {
    kill(pid_, SIGTERM);
    if (!awaitExit(std::chrono::milliseconds(2000))) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  if (master_ >= 0) close(master_);
}

Clock::time_point PtyProcess::send(const std::string& keys) {
  const Clock::time_point at = Clock::now();
  std::size_t done = 0;
  while (done < keys.size()) {
    // Partial writes are continued; EAGAIN means the terminal's input buffer is full, so it waits
    // up to 100 ms for room and tries again.
    const ssize_t written = ::write(master_, keys.data() + done, keys.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd out{master_, POLLOUT, 0};
      poll(&out, 1, 100);
    } else {
      throw std::runtime_error(std::string("writing keys: ") + std::strerror(errno));
    }
  }
  return at;
}

Clock::time_point PtyProcess::sendReading(const std::string& bytes, Answer& answer) {
  const Clock::time_point at = Clock::now();
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && (errno == EAGAIN || errno == EINTR)) {
      // Also wakes for output: a program blocked writing its echo stops reading input, so draining
      // it lets the rest of the paste in; the read needs no wait because poll has already reported
      // data.
      pollfd fds{master_, POLLOUT | POLLIN, 0};
      poll(&fds, 1, 100);
      if ((fds.revents & POLLIN) != 0) readSome(0, answer);
    } else {
      throw std::runtime_error(std::string("writing a paste: ") + std::strerror(errno));
    }
  }
  return at;
}

void PtyProcess::settleInto(Answer& answer, std::chrono::milliseconds quiet,
                            std::chrono::milliseconds limit) {
  const Clock::time_point start = Clock::now();
  const Clock::time_point end = start + limit;
  for (;;) {
    // The quiet spell counts from the later of the last byte and this call's start, so bytes
    // gathered before the call do not end it at once; e.g. quiet 50 ms and a byte 10 ms in stops
    // it at 60 ms, unless `limit` comes first.
    const Clock::time_point from = answer.lastAt ? std::max(*answer.lastAt, start) : start;
    const Clock::time_point quietUntil = std::min(from + quiet, end);
    if (Clock::now() >= quietUntil) return;
    readSome(millisUntil(quietUntil), answer);
    if (hungUp_) return;
  }
}

bool PtyProcess::readSome(int timeoutMillis, Answer& answer) {
  if (hungUp_) return false;
  pollfd in{master_, POLLIN, 0};
  const int ready = poll(&in, 1, timeoutMillis);
  if (ready <= 0) return false;
  char bytes[65536];
  // At most 64 KiB per call; anything beyond is left for the next read.
  const ssize_t count = ::read(master_, bytes, sizeof bytes);
  const Clock::time_point at = Clock::now();
  if (count > 0) {
    const std::string_view chunk(bytes, static_cast<std::size_t>(count));
    answer.bytes.append(chunk);
    if (!answer.firstAt) answer.firstAt = at;
    answer.lastAt = at;
    screen_.feed(chunk);
    // The last switch of bracketed paste in the output wins.
    const std::string seen = modeTail_ + std::string(chunk);
    const std::size_t on = seen.rfind("\x1b[?2004h");
    const std::size_t off = seen.rfind("\x1b[?2004l");
    if (on != std::string::npos || off != std::string::npos) {
      bracketedPaste_ = off == std::string::npos || (on != std::string::npos && on > off);
    }
    modeTail_ = seen.substr(seen.size() > 7 ? seen.size() - 7 : 0);
    return true;
  }
  // EAGAIN and EINTR only mean nothing this time; an end of file or any other error, on Linux EIO
  // once the program side is closed, ends all reading.
  if (count < 0 && (errno == EAGAIN || errno == EINTR)) return false;
  hungUp_ = true;  // EIO: the program closed its terminal
  return false;
}

Answer PtyProcess::settle(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  Answer answer;
  const Clock::time_point end = Clock::now() + limit;
  Clock::time_point quietUntil = Clock::now() + quiet;
  // The quiet window restarts from each chunk's arrival; with no output at all it runs from the
  // call's start.
  while (!hungUp_ && Clock::now() < end) {
    const int wait = millisUntil(std::min(quietUntil, end));
    if (wait == 0) break;
    if (readSome(wait, answer)) quietUntil = *answer.lastAt + quiet;
  }
  return answer;
}

Answer PtyProcess::awaitAnswer(std::chrono::milliseconds quiet, std::chrono::milliseconds limit) {
  Answer answer;
  const Clock::time_point end = Clock::now() + limit;
  while (!answer.firstAt && !hungUp_ && Clock::now() < end) readSome(millisUntil(end), answer);
  if (!answer.firstAt) return answer;
  Answer rest = settle(quiet, limit);
  answer.bytes += rest.bytes;
  if (rest.lastAt) answer.lastAt = rest.lastAt;
  return answer;
}

Answer PtyProcess::awaitScreen(const std::function<bool(const VtScreen&)>& ready,
                               const std::string& what, std::chrono::milliseconds quiet,
                               std::chrono::milliseconds limit) {
  Answer answer;
  const Clock::time_point end = Clock::now() + limit;
  // The condition is checked before each read, so a screen already ready costs no wait; reads last
  // at most 50 ms so the deadline is checked often.
  while (!ready(screen_)) {
    if (hungUp_ || Clock::now() >= end) {
      throw std::runtime_error("waited in vain for " + what + "; the screen shows:\n" +
                               screen_.dump());
    }
    readSome(std::min(millisUntil(end), 50), answer);
  }
  Answer rest = settle(quiet, limit);
  answer.bytes += rest.bytes;
  // Keeps the time of the first byte from before the screen was ready; only when nothing came
  // before is it taken from the settling output.
  if (rest.firstAt && !answer.firstAt) answer.firstAt = rest.firstAt;
  if (rest.lastAt) answer.lastAt = rest.lastAt;
  return answer;
}

std::optional<int> PtyProcess::awaitExit(std::chrono::milliseconds limit) {
  const Clock::time_point end = Clock::now() + limit;
  Answer ignored;
  for (;;) {
    int status = 0;
    // WNOHANG checks without blocking; between checks the output is drained, and when readSome
    // returns at once (hung up) a 1 ms sleep keeps the loop from spinning.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      reaped_ = true;
      // The raw waitpid status; callers decode it with WIFEXITED and its kin.
      return status;
    }
    if (Clock::now() >= end) return std::nullopt;
    // Keep the terminal drained so a program writing its last screen
    // never blocks on a full buffer.
    if (!readSome(10, ignored)) usleep(1000);
  }
}

void PtyProcess::terminate() {
  if (reaped_) return;
  kill(pid_, SIGTERM);
  // On success awaitExit has already set reaped_; on timeout SIGKILL cannot be ignored, so the
  // blocking waitpid returns.
  if (!awaitExit(std::chrono::milliseconds(3000))) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    reaped_ = true;
  }
}

}  // namespace korvelin::bench
