#pragma once
// Work done in a forked copy of the program, whose result comes back as
// bytes through a pipe. What the work loads and allocates goes away with the
// child, so the program's own memory stays as small as it was; and a crash
// in the work is a failure to report, not the end of the program.

#include <poll.h>

#include <functional>
#include <span>
#include <string>
#include <variant>

namespace korvelin {

struct ChildFailure {
  std::string reason;
};

using ChildWork = std::function<std::variant<std::string, ChildFailure>()>;

// How the program waits for the child: until one of `watched` is ready
// (revents set) or `timeoutMillis` passed (-1: no limit). The caller's wait
// lets the keyboard and the signals act meanwhile and may end it by
// throwing; the child is then killed and reaped. (The same shape as the
// printer's wait, so one function serves both.)
using ChildWait = std::function<void(std::span<pollfd> watched, int timeoutMillis)>;

// Runs `work` in a child process and returns what it returned: its bytes or
// its failure. In the child every signal handler is reset to the default (the
// program's handlers would report the child's signals as the program's), the
// standard output and error go to /dev/null (a library's warning must not
// land on the program's screen), and the child ends with _exit, running no
// clean-up of the program's. Fails when the child cannot be started, or ends
// without a result (a crash: the reason names the signal).
std::variant<std::string, ChildFailure> resultFromChild(const ChildWork& work,
                                                        const ChildWait& wait = {});

}  // namespace korvelin
