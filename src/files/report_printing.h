#pragma once
// Printing the report on whatever queue serves: the printer's own byte
// stream to a queue that passes bytes unchanged, a PDF to a queue with a
// driver.

#include <optional>
#include <string_view>

#include "files/print_queue.h"
#include "files/spooler_command.h"

namespace korvelin {

// How a report was printed: the kind of its queue and why it was judged so,
// and the failure, if printing failed.
struct PrintedReport {
  QueueVerdict queue;
  std::optional<PrintFailure> failure;
};

// Prints the report on the destination lp would choose (LPDEST, else
// PRINTER, else the default), in the form its queue takes (askQueueKind):
// a raw queue gets `rawStream`, the printer's set-up codes and the report
// broken at 80 columns, as one raw job; a queue with a driver gets `pdf` as a
// document. A destination named by the environment is given to lp with -d,
// so the job goes to the queue that was asked; a name that could pass for an
// option or a path fails before anything is run. A queue with a driver and
// no `pdf` fails too: raw bytes would come out of it as a blank page. Every
// wait goes through `wait`.
PrintedReport printReportJob(std::string_view rawStream, std::string_view pdf,
                             const PrintWait& wait = {});

}  // namespace korvelin
