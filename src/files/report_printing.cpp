/*
 * Picks the destination from the environment or lp's default, asks its queue kind, then sends
 * either the raw stream or the PDF, returning the verdict together with any failure.
 */
#include "files/report_printing.h"

#include <string>

#include "files/printer.h"
#include "files/queue_query.h"

namespace korvelin {

PrintedReport printReportJob(std::string_view rawStream, std::string_view pdf,
                             const PrintWait& wait) {
  const std::optional<NamedDestination> named = namedDestination();
  // An unusable name from the environment fails here, before anything is asked or run, reported as
  // a raw queue.
  if (named && !isUsableQueueName(named->name)) {
    const std::string variable(named->variable);
    return {{QueueKind::Raw, variable + " names no usable queue"},
            PrintFailure{variable + " does not hold a usable printer name"}};
  }
  std::optional<std::string> destination;
  if (named) destination = named->name;
  PrintedReport printed{askQueueKind(destination, wait), std::nullopt};
  // With no named destination, Printer() leaves the choice to lp's default.
  const Printer printer = destination ? Printer(*destination) : Printer();
  if (printed.queue.kind == QueueKind::Raw) {
    printed.failure = printer.print(rawStream, wait);
  } else if (pdf.empty()) {
    printed.failure = PrintFailure{"the printer's queue takes documents, and no PDF was made"};
  } else {
    printed.failure = printer.printDocument(pdf, wait);
  }
  return printed;
}

}  // namespace korvelin
