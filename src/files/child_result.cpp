/*
 * Forks a child that runs the work and sends back one message on a pipe: a tag byte, then the
 * result bytes or the failure's reason. The parent reads the pipe without blocking, handing each
 * pause to the given wait, until the child's end closes. A Child object then reaps the child, or
 * kills and reaps it when the wait throws or a read fails.
 */
#include "files/child_result.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>

#include "files/child_end.h"
#include "util/last_error.h"

namespace korvelin {

namespace {

// The first byte the child writes: a result follows, or a failure's reason.
constexpr char kResult = 'R';
constexpr char kFailure = 'F';

void plainPoll(std::span<pollfd> watched, int timeoutMillis) {
  ::poll(watched.data(), watched.size(), timeoutMillis);
}

// Writes all of `bytes`; false when the pipe is gone.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    // An interrupted write is retried; any other failure, or a write of zero, means the reader is
    // gone.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

// In the child: the defaults for every signal the program handles, nothing
// blocked, standard output and error silenced.
void becomeQuietChild() {
  for (int signal = 1; signal < NSIG; ++signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0) continue;
    // Only handlers the program set, plain or SA_SIGINFO, go back to the default; ignored signals
    // stay ignored.
    const bool handled = (current.sa_flags & SA_SIGINFO) != 0 ||
                         (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
    if (!handled) continue;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    ::sigaction(signal, &byDefault, nullptr);
  }
  sigset_t none;
  ::sigemptyset(&none);
  ::sigprocmask(SIG_SETMASK, &none, nullptr);
  const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (null >= 0) {
    ::dup2(null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::close(null);
  }
}

[[noreturn]] void runChild(const ChildWork& work, int output) {
  becomeQuietChild();
  std::string message;
  try {
    std::variant<std::string, ChildFailure> result = work();
    if (auto* bytes = std::get_if<std::string>(&result)) {
      // The tag goes first, so even an empty result arrives as one byte and differs from no
      // message at all.
      message = kResult + std::move(*bytes);
    } else {
      message = kFailure + std::get<ChildFailure>(result).reason;
    }
  } catch (const std::exception& error) {
    message = kFailure + std::string(error.what());
  } catch (...) {
    // A char plus a string literal would be pointer arithmetic, so the tag is made a string first.
    message = std::string(1, kFailure) + "the work failed";
  }
  ::_exit(writeAll(output, message) ? 0 : 1);
}

// The child while the program waits for it: killed and reaped when the wait
// is left by an exception, reaped in any case.
class Child {
 public:
  Child(pid_t pid, int output) : pid_(pid), output_(output) {}
  // The pid is still set only when the wait threw or a read failed; SIGKILL comes first, so the
  // reap cannot hang.
  ~Child() {
    if (output_ >= 0) ::close(output_);
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      reap();
    }
  }
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  int output() const { return output_; }

  // Waits for the child's end; its wait status.
  int reap() {
    const int status = waitForChildEnd(pid_);
    pid_ = -1;
    return status;
  }

 private:
  pid_t pid_;
  int output_;
};

}  // namespace

std::variant<std::string, ChildFailure> resultFromChild(const ChildWork& work,
                                                        const ChildWait& wait) {
  // With no wait given, a plain poll blocks until the pipe is readable.
  const ChildWait& waitFor = wait ? wait : ChildWait(plainPoll);
  int pipeEnds[2];
  if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
    return ChildFailure{"no pipe for the child: " + systemErrorText(errno)};
  }
  const pid_t pid = ::fork();
  if (pid < 0) {
    const int error = errno;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return ChildFailure{"the child could not be started: " + systemErrorText(error)};
  }
  if (pid == 0) {
    ::close(pipeEnds[0]);
    // runChild never returns, so the child never runs the parent's code below.
    runChild(work, pipeEnds[1]);
  }
  ::close(pipeEnds[1]);
  // With the write end closed here, a read of zero means that the child has closed its end or
  // ended.
  Child child(pid, pipeEnds[0]);
  ::fcntl(child.output(), F_SETFL, ::fcntl(child.output(), F_GETFL) | O_NONBLOCK);

  std::string message;
  for (;;) {
    char buffer[16384];
    const ssize_t got = ::read(child.output(), buffer, sizeof buffer);
    if (got > 0) {
      message.append(buffer, static_cast<std::size_t>(got));
    } else if (got == 0) {
      break;
    } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
      pollfd awaited[1] = {{child.output(), POLLIN, 0}};
      // EAGAIN hands control to the wait, where keys and signals may act or throw.
      waitFor(awaited, -1);
    } else if (errno != EINTR) {
      return ChildFailure{"the child's result could not be read: " + systemErrorText(errno)};
    }
  }
  const int status = child.reap();
  // A crash is named by its signal before the message is looked at.
  if (WIFSIGNALED(status)) {
    return ChildFailure{"the child was ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
                        strsignal(WTERMSIG(status)) + ")"};
  }
  // An untagged message, or exit status 1 from a failed final write, counts as no result.
  if (message.empty() || (message[0] != kResult && message[0] != kFailure) ||
      WEXITSTATUS(status) != 0) {
    return ChildFailure{"the child ended without a result (status " +
                        std::to_string(WEXITSTATUS(status)) + ")"};
  }
  if (message[0] == kFailure) return ChildFailure{message.substr(1)};
  return message.substr(1);
}

}  // namespace korvelin
