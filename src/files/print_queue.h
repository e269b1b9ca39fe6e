#pragma once
// Which print queue a report goes to, and what that queue does with what it
// is sent: passes the bytes unchanged to a printer, or renders a document
// with a driver for whatever printer serves it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// Raw: the queue hands the job's bytes to the printer unchanged (a
// dot-matrix printer on a raw or pass-through queue), so it gets the
// printer's set-up codes and the report broken at 80 columns. Driver: the
// queue renders documents for its printer, so it gets the report as a PDF.
enum class QueueKind { Raw, Driver };

// What CUPS says of a queue, as far as telling its kind needs.
struct QueueAttributes {
  std::vector<std::string> documentFormats;  // document-format-supported
  std::string makeAndModel;                  // printer-make-and-model
};

// A queue's kind and, in one line, why it was judged so.
struct QueueVerdict {
  QueueKind kind = QueueKind::Raw;
  std::string why;
};

// Tells the queue's kind from its attributes. A queue that takes PDF has a
// driver. A queue that does not (a pass-through driver lists only
// application/octet-stream and application/vnd.cups-raw; a driver for other
// formats only cannot render the PDF either) is sent raw bytes. Two kinds of
// destination list every format the spooler knows whatever their printer
// takes, so their list tells nothing and they are sent raw, as they always
// were: a queue made with `lpadmin -m raw` ("Local Raw Printer"), which
// passes bytes unchanged, and a class ("Local Printer Class"), whose members
// may be of either kind. No formats at all (CUPS could not say) is sent raw
// as well.
QueueVerdict classifyQueue(const QueueAttributes& attributes);

// A destination named by the environment, and the variable that named it.
struct NamedDestination {
  std::string_view variable;  // "LPDEST" or "PRINTER"
  std::string name;
};

// The destination the environment names, as lp itself takes it: LPDEST,
// else PRINTER, an empty value counting as none and PRINTER "lp" too (the
// old BSD default name, which CUPS passes over). None: the spooler's default.
std::optional<NamedDestination> namedDestination();

// Whether `name` may be given to lp as a destination: a queue's name, or
// "queue/instance" (an instance is a set of saved options on a queue, made
// with lpoptions -p, and lp takes it as a destination of its own). The name
// comes from the environment, so no part may read as an option (a leading
// '-') or be empty, a second '/' (a path) is refused, and so are control
// bytes; it is always passed as an argument of its own, never through a
// shell.
bool isUsableQueueName(std::string_view name);

// The queue of a destination: the name before "/instance", or the whole
// name. CUPS is asked about the queue; lp is given the whole name.
std::string_view queueOfDestination(std::string_view name);

}  // namespace korvelin
