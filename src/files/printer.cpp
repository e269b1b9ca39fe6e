#include "files/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

#include "util/signal_ignored.h"
#include "util/upper_case.h"

extern char** environ;

namespace korvelin {

namespace {

// ESC M (12 characters per inch), ESC x 1 (near letter quality), ESC k 0
// (typeface 0), ESC l 8 and ESC Q 96 (margins at columns 8 and 96).
constexpr std::array<char, 14> kEpsonSetup{27, 77, 27, 120, 1, 27, 107, 0, 27, 108, 8, 27, 81, 96};
// ESC I 3 (print mode 3), ESC : (12 characters per inch), ESC X 10 96
// (margins at columns 10 and 96; the 10 is a parameter, not a line feed).
constexpr std::array<char, 9> kIbmSetup{27, 73, 3, 27, 58, 27, 88, 10, 96};

std::string systemError(int error) { return std::strerror(error); }

// Where nothing can tell when lp ends (no pidfd), it is looked for this often.
constexpr int kLookAgainMillis = 50;

// Writes what the descriptor takes now; the error number, or 0 (also when
// the rest has to wait).
int writeSome(int fd, std::string_view& bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      if (errno == EAGAIN || errno == EWOULDBLOCK) return 0;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

// A descriptor closed when it goes out of scope, also when a wait is left
// by an exception.
class OwnedFd {
 public:
  explicit OwnedFd(int fd) : fd_(fd) {}
  ~OwnedFd() { reset(); }
  OwnedFd(const OwnedFd&) = delete;
  OwnedFd& operator=(const OwnedFd&) = delete;
  int get() const { return fd_; }
  bool open() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};

void plainPoll(std::span<pollfd> watched, int timeoutMillis) {
  ::poll(watched.data(), watched.size(), timeoutMillis);
}

// Starts lp with the read end of the pipe as its standard input and
// /dev/null as its output. The error number, or 0.
int startLp(int input, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  // lp starts with the ordinary signal set-up, whatever this program had
  // blocked or ignored.
  sigset_t none;
  sigset_t defaults;
  ::sigemptyset(&none);
  ::sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::sigaddset(&defaults, signal);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  char lp[] = "lp", silent[] = "-s", option[] = "-o", raw[] = "raw";
  char* arguments[] = {lp, silent, option, raw, nullptr};
  const int error = ::posix_spawnp(&pid, lp, &actions, &attributes, arguments, environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return error;
}

}  // namespace

std::optional<PrintFailure> Printer::print(std::string_view job, const PrintWait& wait) const {
  const PrintWait& waitFor = wait ? wait : PrintWait(plainPoll);
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    return PrintFailure{"lp could not be started: " + systemError(errno)};
  }
  pid_t pid = -1;
  const int startError = startLp(pipeEnds[0], pid);
  ::close(pipeEnds[0]);
  if (startError != 0) {
    ::close(pipeEnds[1]);
    return PrintFailure{"lp could not be started: " + systemError(startError)};
  }

  OwnedFd input(pipeEnds[1]);
  ::fcntl(input.get(), F_SETFL, ::fcntl(input.get(), F_GETFL) | O_NONBLOCK);
  // Readable once lp has ended, so the wait for it is one poll with the rest.
  const OwnedFd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  // A spooler that stops reading would otherwise kill the program with
  // SIGPIPE; while this lives the write fails with EPIPE instead.
  const SignalIgnored sigpipeIgnored(SIGPIPE);
  std::string_view rest = job;
  int writeError = 0;
  int status = 0;
  for (;;) {
    if (input.open()) {
      writeError = writeSome(input.get(), rest);
      if (rest.empty() || writeError != 0) input.reset();  // lp sees the end of the job
    }
    if (!input.open()) {
      const pid_t done = ::waitpid(pid, &status, WNOHANG);
      if (done == pid) break;
      if (done < 0 && errno != EINTR) {
        return PrintFailure{"lp could not be waited for: " + systemError(errno)};
      }
    }
    pollfd awaited[1] = {{-1, 0, 0}};
    if (input.open()) {
      awaited[0] = {input.get(), POLLOUT, 0};
    } else if (ended.open()) {
      awaited[0] = {ended.get(), POLLIN, 0};
    } else {
      waitFor({}, kLookAgainMillis);
      continue;
    }
    waitFor(awaited, -1);
  }
  // lp's own verdict says more than the broken pipe it leaves behind.
  if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
    return PrintFailure{"lp ended with status " + std::to_string(WEXITSTATUS(status))};
  }
  if (WIFSIGNALED(status)) {
    return PrintFailure{"lp was ended by signal " + std::to_string(WTERMSIG(status))};
  }
  if (writeError != 0) {
    return PrintFailure{"the report could not be sent to lp: " + systemError(writeError)};
  }
  return std::nullopt;
}

std::string_view printerSetupCodes(std::string_view printerType) {
  const std::string type = upperCase(printerType);
  if (type == "EPSON") return {kEpsonSetup.data(), kEpsonSetup.size()};
  if (type == "IBM") return {kIbmSetup.data(), kIbmSetup.size()};
  return {};
}

}  // namespace korvelin
