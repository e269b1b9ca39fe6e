#pragma once
// The printer: the system print spooler, reached through its `lp` command,
// and the control codes that prepare the supported printers for the report.

#include <poll.h>

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace korvelin {

// Why a print job did not go through, in one line for the screen.
struct PrintFailure {
  std::string reason;
};

// How the printer waits while lp runs: until one of `watched` is ready
// (revents set) or `timeoutMillis` passed (-1: no limit). The caller's wait
// lets the keyboard and the signals act meanwhile, and may end it by
// throwing; the job is then left to run.
using PrintWait = std::function<void(std::span<pollfd> watched, int timeoutMillis)>;

class Printer {
 public:
  // Sends `job` to the spooler's default printer as one raw job: `lp -s -o
  // raw` found on the search path and started directly, never through a
  // shell, the job on its standard input and its own output kept off the
  // screen. Fails when lp cannot be started, does not take the whole job, or
  // ends with a status other than 0. Every wait for lp (to take the job, to
  // end) goes through `wait`; none given: a plain poll.
  std::optional<PrintFailure> print(std::string_view job, const PrintWait& wait = {}) const;
};

// The set-up codes sent before the report, by printer type in upper case:
// Epson (ESC/P) or IBM Proprinter; nothing for any other type.
std::string_view printerSetupCodes(std::string_view printerType);

}  // namespace korvelin
