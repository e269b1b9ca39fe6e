#pragma once
// The printer: the system print spooler, reached through its `lp` command,
// and the control codes that prepare the supported printers for the report.

#include <optional>
#include <string>
#include <string_view>

#include "files/spooler_command.h"

namespace korvelin {

class Printer {
 public:
  // The spooler's default destination, as lp chooses it (LPDEST, PRINTER,
  // the user's default, the system's).
  Printer() = default;
  // The queue named `destination`, given to lp as `-d NAME`. A name that
  // fails isUsableQueueName is never given: printing fails instead.
  explicit Printer(std::string destination) : destination_(std::move(destination)) {}

  // Sends `job` as one raw job: `lp -s -o raw` found on the search path and
  // started directly, never through a shell, the job on its standard input
  // and its own output kept off the screen. The spooler's filters are
  // skipped, so the bytes reach the printer as they are. Fails when lp
  // cannot be started, does not take the whole job, or ends with a status
  // other than 0. Every wait for lp (to take the job, to end) goes through
  // `wait`; none given: a plain poll. When the wait throws, the job is left
  // to run.
  std::optional<PrintFailure> print(std::string_view job, const PrintWait& wait = {}) const;

  // Sends `pdf` as an ordinary document, `lp -s -o
  // document-format=application/pdf`, which the queue's driver renders for
  // its printer. Naming the format makes a queue that cannot render PDF
  // refuse the job (a failure told) rather than print its bytes. Otherwise
  // as print.
  std::optional<PrintFailure> printDocument(std::string_view pdf, const PrintWait& wait = {}) const;

 private:
  std::optional<PrintFailure> send(std::string_view option, std::string_view bytes,
                                   const PrintWait& wait) const;

  std::string destination_;  // empty: lp's own choice
};

// The set-up codes sent before the report, by printer type in upper case:
// Epson (ESC/P) or IBM Proprinter; nothing for any other type.
std::string_view printerSetupCodes(std::string_view printerType);

}  // namespace korvelin
