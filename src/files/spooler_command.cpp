#include "files/spooler_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "files/child_end.h"
#include "util/last_error.h"
#include "util/signal_ignored.h"

extern char** environ;

namespace korvelin {

namespace {

// Where nothing can tell when the command ends (no pidfd), it is looked for
// this often.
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

// Reads what the descriptor holds now into `kept`, up to `limit` bytes, and
// drops the rest (so a talkative command is never left blocked on a full
// pipe). False at the end of the output or on an error.
bool readSome(int fd, std::string& kept, std::size_t limit, bool& cut) {
  std::array<char, 4096> buffer;
  for (;;) {
    const ssize_t got = ::read(fd, buffer.data(), buffer.size());
    if (got < 0) {
      if (errno == EINTR) continue;
      return errno == EAGAIN || errno == EWOULDBLOCK;
    }
    if (got == 0) return false;
    const std::size_t room = limit - std::min(limit, kept.size());
    const std::size_t size = static_cast<std::size_t>(got);
    kept.append(buffer.data(), std::min(room, size));
    if (size > room) cut = true;
  }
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
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// A started command that a wait left by an exception kills and reaps, when
// asked to; a finished one is forgotten.
class ChildGuard {
 public:
  ChildGuard(pid_t pid, bool killWhenLeft) : pid_(pid), kill_(killWhenLeft) {}
  ~ChildGuard() {
    if (pid_ > 0 && kill_) killAndReap();
  }
  ChildGuard(const ChildGuard&) = delete;
  ChildGuard& operator=(const ChildGuard&) = delete;
  void reaped() { pid_ = -1; }
  int killAndReap() {
    ::kill(pid_, SIGKILL);
    const int status = waitForChildEnd(pid_);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
  bool kill_;
};

void plainPoll(std::span<pollfd> watched, int timeoutMillis) {
  ::poll(watched.data(), watched.size(), timeoutMillis);
}

// The program's environment, with LC_ALL=C in place of any LC_ALL it had:
// LC_ALL outranks every other locale variable.
std::vector<std::string> plainLocaleEnvironment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry) {
    if (std::strncmp(*entry, "LC_ALL=", 7) != 0) entries.emplace_back(*entry);
  }
  entries.emplace_back("LC_ALL=C");
  return entries;
}

// Starts the command with `input` as its standard input and `output` (or
// /dev/null) as its standard output. The error number, or 0.
int startCommand(const SpoolerCommand& command, int input, int output, pid_t& pid) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  ::posix_spawn_file_actions_init(&actions);
  ::posix_spawnattr_init(&attributes);
  ::posix_spawn_file_actions_adddup2(&actions, input, STDIN_FILENO);
  if (output >= 0) {
    ::posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  } else {
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  // The command starts with the ordinary signal set-up, whatever this
  // program had blocked or ignored.
  sigset_t none;
  sigset_t defaults;
  ::sigemptyset(&none);
  ::sigemptyset(&defaults);
  for (int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP}) ::sigaddset(&defaults, signal);
  ::posix_spawnattr_setsigmask(&attributes, &none);
  ::posix_spawnattr_setsigdefault(&attributes, &defaults);
  ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  std::vector<std::string> arguments = command.arguments;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  std::vector<char*> envp;
  if (command.plainLocale) {
    environment = plainLocaleEnvironment();
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
  }
  const int error = ::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(),
                                   command.plainLocale ? envp.data() : environ);
  ::posix_spawnattr_destroy(&attributes);
  ::posix_spawn_file_actions_destroy(&actions);
  return error;
}

using Clock = std::chrono::steady_clock;

// Milliseconds left until `deadline`, at least 0; -1 for none.
int millisLeft(const std::optional<Clock::time_point>& deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
  return static_cast<int>(std::max<long long>(0, left.count()));
}

}  // namespace

std::optional<std::string> commandFailure(const SpoolerCommand& spooler,
                                          const SpoolerOutcome& outcome) {
  const std::string command = spooler.arguments.empty() ? "" : spooler.arguments.front();
  if (outcome.startError != 0) {
    return command + " could not be started: " + systemErrorText(outcome.startError);
  }
  if (outcome.waitError != 0) {
    return command + " could not be waited for: " + systemErrorText(outcome.waitError);
  }
  if (outcome.timedOut) {
    return command + " did not finish in time";
  }
  if (WIFEXITED(outcome.status) && WEXITSTATUS(outcome.status) != 0) {
    return command + " ended with status " + std::to_string(WEXITSTATUS(outcome.status));
  }
  if (WIFSIGNALED(outcome.status)) {
    return command + " was ended by signal " + std::to_string(WTERMSIG(outcome.status));
  }
  if (outcome.outputCut) return command + " printed more than was asked for";
  return std::nullopt;
}

SpoolerOutcome runSpoolerCommand(const SpoolerCommand& command, std::string_view input,
                                 const PrintWait& wait) {
  SpoolerOutcome outcome;
  if (command.arguments.empty()) {
    outcome.startError = ENOENT;
    return outcome;
  }
  const PrintWait& waitFor = wait ? wait : PrintWait(plainPoll);
  int inputEnds[2];
  if (::pipe2(inputEnds, O_CLOEXEC) != 0) {
    outcome.startError = errno;
    return outcome;
  }
  OwnedFd inputRead(inputEnds[0]);
  OwnedFd inputWrite(inputEnds[1]);
  OwnedFd outputRead(-1);
  OwnedFd outputWrite(-1);
  if (command.outputLimit > 0) {
    int outputEnds[2];
    if (::pipe2(outputEnds, O_CLOEXEC) != 0) {
      outcome.startError = errno;
      return outcome;
    }
    outputRead.reset(outputEnds[0]);
    outputWrite.reset(outputEnds[1]);
  }
  pid_t pid = -1;
  outcome.startError = startCommand(command, inputRead.get(), outputWrite.get(), pid);
  inputRead.reset();
  outputWrite.reset();
  if (outcome.startError != 0) return outcome;

  ChildGuard child(pid, command.killWhenLeft);
  std::optional<Clock::time_point> deadline;
  if (command.deadlineMillis >= 0) {
    deadline = Clock::now() + std::chrono::milliseconds(command.deadlineMillis);
  }
  for (OwnedFd* fd : {&inputWrite, &outputRead}) {
    if (fd->open()) ::fcntl(fd->get(), F_SETFL, ::fcntl(fd->get(), F_GETFL) | O_NONBLOCK);
  }
  // Readable once the command has ended, so the wait for it is one poll with
  // the rest.
  const OwnedFd ended(static_cast<int>(::syscall(SYS_pidfd_open, pid, 0)));
  const SignalIgnored sigpipeIgnored(SIGPIPE);
  std::string_view rest = input;
  for (;;) {
    if (inputWrite.open()) {
      outcome.writeError = writeSome(inputWrite.get(), rest);
      if (rest.empty() || outcome.writeError != 0) inputWrite.reset();  // the end of the input
    }
    if (outputRead.open() &&
        !readSome(outputRead.get(), outcome.output, command.outputLimit, outcome.outputCut)) {
      outputRead.reset();
    }
    if (!inputWrite.open() && !outputRead.open()) {
      const pid_t done = ::waitpid(pid, &outcome.status, WNOHANG);
      if (done == pid) {
        child.reaped();
        break;
      }
      if (done < 0 && errno != EINTR) {
        outcome.waitError = errno;
        child.reaped();
        break;
      }
    }
    const int left = millisLeft(deadline);
    if (left == 0) {
      outcome.status = child.killAndReap();
      outcome.timedOut = true;
      break;
    }
    std::array<pollfd, 2> awaited{};
    std::size_t count = 0;
    if (inputWrite.open()) awaited[count++] = {inputWrite.get(), POLLOUT, 0};
    if (outputRead.open()) awaited[count++] = {outputRead.get(), POLLIN, 0};
    if (count == 0) {
      if (!ended.open()) {
        waitFor({}, left < 0 ? kLookAgainMillis : std::min(left, kLookAgainMillis));
        continue;
      }
      awaited[count++] = {ended.get(), POLLIN, 0};
    }
    waitFor(std::span<pollfd>(awaited.data(), count), left);
  }
  return outcome;
}

}  // namespace korvelin
