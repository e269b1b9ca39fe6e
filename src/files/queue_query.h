#pragma once
// Asking CUPS what a print queue takes, through its own command-line tools:
// `lpstat -H -d` for the server and the default destination, `ipptool` for
// the queue's printer-make-and-model and document-format-supported.
//
// Why tools and not libcups: linking libcups in would cost every start the
// weight of gnutls, kerberos and avahi for the one moment a report is
// printed, and the program is linked statically, where glibc does not support
// loading such a library later with dlopen (it would bring a second C library
// into the process). A tool runs only when asked, as a child process like
// lp, so its waits go through the caller's wait and F2 and the signals act
// while CUPS answers, which a libcups call inside the program would block.
// lpoptions and lpstat alone do not do: neither prints a queue's document
// formats, which only an IPP Get-Printer-Attributes request returns, and
// ipptool (package cups-ipp-utils) is CUPS's tool for sending one.

#include <optional>
#include <string>
#include <string_view>

#include "files/print_queue.h"
#include "files/spooler_command.h"

namespace korvelin {

// What `lpstat -H -d` printed: the server the spooler's clients talk to (a
// socket's path or host:port) and the default destination, if any.
struct SpoolerServer {
  std::string server;
  std::optional<std::string> defaultDestination;
};

// Reads lpstat's output (in the C locale): the first line is the server; a
// line "system default destination: NAME[/INSTANCE]" names the default queue
// (the instance, a set of saved options, is not part of the queue's name).
SpoolerServer parseLpstat(std::string_view output);

// The IPP address ipptool is given for `queue` on `server`: a socket's path
// or a host name, every byte of the queue's name outside the unreserved set
// percent-encoded, so the name can only ever be a name. None when the server
// is not something an address can hold.
std::optional<std::string> queueUri(std::string_view server, std::string_view queue);

// Reads the report of `ipptool -t` on the request below: the lines
// "name (syntax) = value,value..." of the two attributes asked for.
QueueAttributes parseIpptoolReport(std::string_view output);

// The request ipptool sends, given on its standard input: Get-Printer-
// Attributes for the two attributes that tell a queue's kind.
extern const std::string_view kQueueKindRequest;

// Asks CUPS what `destination` (none: the default destination; of a
// "queue/instance", the queue) takes, and
// judges its kind by classifyQueue. When CUPS cannot be asked (no lpstat or
// ipptool, no server, no default, no answer within the deadline) the queue is
// taken as raw, as the program always sent its jobs, and `why` says what
// failed. Every wait goes through `wait`; when it throws, the tool asked is
// killed.
QueueVerdict askQueueKind(const std::optional<std::string>& destination, const PrintWait& wait);

}  // namespace korvelin
