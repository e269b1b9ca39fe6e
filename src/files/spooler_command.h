#pragma once
// Running one of the spooler's commands (lp, lpstat, ipptool) as a child
// process: found on the search path and started directly, never through a
// shell, its arguments a vector, with every wait for it going through the
// caller's wait so that the keyboard and the signals act meanwhile.

#include <poll.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// Why a print job did not go through, in one line for the screen.
struct PrintFailure {
  std::string reason;
};

// How the printer waits while a spooler command runs: until one of `watched`
// is ready (revents set) or `timeoutMillis` passed (-1: no limit). The
// caller's wait lets the keyboard and the signals act meanwhile, and may end
// it by throwing.
using PrintWait = std::function<void(std::span<pollfd> watched, int timeoutMillis)>;

// What a command is run with.
struct SpoolerCommand {
  // The program's name (looked up on the search path) first, then its
  // arguments, each one item: nothing in them is split or interpreted.
  std::vector<std::string> arguments;
  // Standard output kept for the caller, up to this many bytes; 0: standard
  // output goes to /dev/null with standard error, which always does.
  std::size_t outputLimit = 0;
  // The command's messages in the C locale, so that its output can be read
  // whatever language the user reads.
  bool plainLocale = false;
  // Milliseconds after which the command is killed; -1: no limit.
  int deadlineMillis = -1;
  // When the caller's wait throws: true kills and reaps the command (a
  // question that nobody waits for any more), false leaves it to run (a
  // print job, which finishes on its own).
  bool killWhenLeft = false;
};

// How a command ended.
struct SpoolerOutcome {
  int startError = 0;      // the error number when it could not be started
  int status = 0;          // its wait status, once it ended
  int writeError = 0;      // the error number when its input was not taken whole
  int waitError = 0;       // the error number when its end could not be waited for
  bool timedOut = false;   // killed at the deadline
  bool outputCut = false;  // printed more than outputLimit; `output` holds the start
  std::string output;      // its standard output, when kept
};

// Runs `command` with `input` on its standard input (closed after the last
// byte, so the command sees the end) and returns how it ended. Every wait
// goes through `wait`; none given: a plain poll. SIGPIPE is ignored while the
// input is written, so a command that stops reading fails the write instead
// of killing the program.
SpoolerOutcome runSpoolerCommand(const SpoolerCommand& command, std::string_view input,
                                 const PrintWait& wait);

// Why `command` failed, in one line naming it ("lp ended with status 1"), or
// none when it ran and ended with status 0. Input not taken whole is left to
// the caller, who knows what the input was.
std::optional<std::string> commandFailure(const SpoolerCommand& command,
                                          const SpoolerOutcome& outcome);

}  // namespace korvelin
