/*
 * Decides how a report is sent to a CUPS queue and which destination the environment names.
 * classifyQueue checks the make and model first, so raw queues and classes are sent raw before
 * their format lists are read; namedDestination checks LPDEST before PRINTER; isUsableQueueName
 * and queueOfDestination split a "queue/instance" name at its first slash.
 */
#include "files/print_queue.h"

#include <algorithm>
#include <cstdlib>

namespace korvelin {

namespace {

// What cupsd reports as the make and model of the destinations whose format
// list is the spooler's whole list rather than what their printer takes.
constexpr std::string_view kRawQueueModel = "Local Raw Printer";
constexpr std::string_view kClassModel = "Local Printer Class";

// MIME types compare without regard to letter case.
bool isPdf(std::string_view format) {
  constexpr std::string_view kPdf = "application/pdf";
  // Only the letters of `format` are lowered, so "Application/PDF" matches; the lengths must also
  // agree, so "application/pdfx" does not.
  return std::equal(format.begin(), format.end(), kPdf.begin(), kPdf.end(), [](char a, char b) {
    return (a >= 'A' && a <= 'Z' ? static_cast<char>(a - 'A' + 'a') : a) == b;
  });
}

}  // namespace

QueueVerdict classifyQueue(const QueueAttributes& attributes) {
  if (attributes.makeAndModel == kRawQueueModel) {
    return {QueueKind::Raw,
            "a raw queue: it passes the bytes unchanged, whatever formats it lists"};
  }
  if (attributes.makeAndModel == kClassModel) {
    return {QueueKind::Raw, "a class: it lists every format whatever its printers take; sent raw"};
  }
  if (attributes.documentFormats.empty()) {
    return {QueueKind::Raw, "CUPS named no formats for the queue; sent raw"};
  }
  if (std::any_of(attributes.documentFormats.begin(), attributes.documentFormats.end(), isPdf)) {
    return {QueueKind::Driver, "the queue takes PDF: its driver renders the report"};
  }
  return {QueueKind::Raw, "the queue takes no PDF: its bytes go to the printer unchanged"};
}

std::optional<NamedDestination> namedDestination() {
  const char* lpdest = std::getenv("LPDEST");
  // An empty LPDEST falls through to PRINTER rather than ending the search.
  if (lpdest != nullptr && *lpdest != '\0') return NamedDestination{"LPDEST", lpdest};
  const char* printer = std::getenv("PRINTER");
  if (printer != nullptr && *printer != '\0' && std::string_view(printer) != "lp") {
    return NamedDestination{"PRINTER", printer};
  }
  return std::nullopt;
}

bool isUsableQueueName(std::string_view name) {
  const auto usablePart = [](std::string_view part) {
    if (part.empty() || part.front() == '-') return false;
    return std::none_of(part.begin(), part.end(), [](char c) {
      const auto byte = static_cast<unsigned char>(c);
      // Refuses bytes below 32 and DEL. A '/' here means the name held a second slash: in "a/b/c"
      // the second part "b/c" fails.
      return byte < 32 || byte == 127 || c == '/';
    });
  };
  const std::size_t slash = name.find('/');
  if (slash == std::string_view::npos) return usablePart(name);
  return usablePart(name.substr(0, slash)) && usablePart(name.substr(slash + 1));
}

// With no slash, find returns npos and substr keeps the whole name: "office/draft" gives "office",
// and "office" stays "office".
std::string_view queueOfDestination(std::string_view name) {
  return name.substr(0, name.find('/'));
}

}  // namespace korvelin
