/*
 * Asks CUPS what kind of queue a destination is by running its own tools as child processes.
 * askQueueKind first runs lpstat, and parseLpstat reads the server and the default destination
 * from its output. queueUri then builds an ipp address from them, and ipptool is run with
 * kQueueKindRequest on its standard input. parseIpptoolReport reads the two attributes from
 * ipptool's report, and classifyQueue gives the verdict. Every step that cannot go on returns
 * through sentRaw, so a failure always ends as a Raw verdict that carries its reason.
 */
#include "files/queue_query.h"

#include <algorithm>

namespace korvelin {

namespace {

// The answers are a few lines; the longest, a raw queue's format list, is
// about 4 KiB.
constexpr std::size_t kAnswerLimit = 64 * 1024;
// How long CUPS is given to answer each question before the queue is taken
// as raw; ipptool's own request timeout is a little shorter, so that it can
// say so itself.
constexpr int kQuestionDeadlineMillis = 15000;
// Text, because it goes into ipptool's argument list as it stands. Ten seconds is below the
// fifteen-second deadline, so ipptool times out and reports it before the deadline kills it.
constexpr std::string_view kIpptoolTimeoutSeconds = "10";

// Matched after trimming. Whatever follows it, up to the first '/', is the queue's name.
constexpr std::string_view kDefaultPrefix = "system default destination: ";
constexpr std::string_view kFormatsAttribute = "document-format-supported";
constexpr std::string_view kModelAttribute = "printer-make-and-model";

// The URI unreserved set: ASCII letters, digits and "-._~". These are the only bytes
// percentEncoded passes through unchanged.
bool isUnreserved(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Encodes byte by byte, so a multibyte UTF-8 character gives one %XX per byte. The unsigned cast
// keeps bytes above 127 positive, so each nibble indexes kHex in 0 to 15: 0xE9 gives "%E9", and "a
// b/c" gives "a%20b%2Fc".
std::string percentEncoded(std::string_view text) {
  constexpr std::string_view kHex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    if (isUnreserved(c)) {
      out.push_back(c);
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

// A host name, an IPv4 address or an IPv6 one in brackets, with an optional
// port.
bool isHostText(std::string_view server) {
  // True for an empty string, which is why queueUri checks emptiness before calling this. Only ':'
  // and brackets are allowed beyond the unreserved set, for ports and IPv6; '/', '@' and '%' are
  // refused.
  return std::all_of(server.begin(), server.end(),
                     [](char c) { return isUnreserved(c) || c == ':' || c == '[' || c == ']'; });
}

// Strips a trailing CR too, so lines with CR LF ends compare equal to plain ones.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
    text.remove_suffix(1);
  }
  return text;
}

// Calls `each` with every line of `text`, without its line end.
template <typename Each>
void forEachLine(std::string_view text, Each each) {
  // A final newline yields no empty last call, because the loop stops once the text is empty.
  // Empty lines in between are passed on: "a\n\nb\n" calls with "a", "", "b".
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    each(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
}

// Values that are empty after trimming are dropped: "a, ,b," gives {"a", "b"}.
std::vector<std::string> splitAtCommas(std::string_view values) {
  std::vector<std::string> out;
  while (!values.empty()) {
    const std::size_t end = values.find(',');
    const std::string_view value = trimmed(values.substr(0, end));
    if (!value.empty()) out.emplace_back(value);
    if (end == std::string_view::npos) break;
    values.remove_prefix(end + 1);
  }
  return out;
}

// Every early return of askQueueKind comes here, so the caller always gets a Raw verdict with the
// reason in its text.
QueueVerdict sentRaw(const std::string& reason) {
  return {QueueKind::Raw,
          "CUPS could not be asked what the queue takes (" + reason + "); sent raw"};
}

}  // namespace

// An ipptool test. ipptool fills in $uri from the address given on its command line. The STATUS
// line makes the test fail unless the server answers successful-ok. The DISPLAY lines print the
// two attributes as the "name (syntax) = value" lines that parseIpptoolReport reads.
const std::string_view kQueueKindRequest =
    "{\n"
    "  NAME \"What the queue takes\"\n"
    "  OPERATION Get-Printer-Attributes\n"
    "  GROUP operation-attributes-tag\n"
    "  ATTR charset attributes-charset utf-8\n"
    "  ATTR naturalLanguage attributes-natural-language en\n"
    "  ATTR uri printer-uri $uri\n"
    "  ATTR keyword requested-attributes document-format-supported,printer-make-and-model\n"
    "  STATUS successful-ok\n"
    "  DISPLAY document-format-supported\n"
    "  DISPLAY printer-make-and-model\n"
    "}\n";

// The first line is always taken as the server, even when it is empty. If several default lines
// appear, the last one wins. With none, defaultDestination stays empty. The instance is cut off at
// the '/': "office/duplex" gives "office".
SpoolerServer parseLpstat(std::string_view output) {
  SpoolerServer answer;
  bool first = true;
  forEachLine(output, [&](std::string_view line) {
    line = trimmed(line);
    if (first) {
      answer.server = line;
      first = false;
    } else if (line.starts_with(kDefaultPrefix)) {
      const std::string_view name = line.substr(kDefaultPrefix.size());
      answer.defaultDestination = std::string(name.substr(0, name.find('/')));
    }
  });
  return answer;
}

std::optional<std::string> queueUri(std::string_view server, std::string_view queue) {
  std::string host;
  if (server.starts_with('/')) {
    host = percentEncoded(server);
  } else if (!server.empty() && isHostText(server)) {
    // lpstat writes an IPv6 address without a port as it is; an address
    // needs it in brackets.
    const bool bareIpv6 =
        std::count(server.begin(), server.end(), ':') > 1 && !server.starts_with('[');
    // Built by appending: GCC 12 warns falsely (-Wrestrict) about
    // "[" + std::string in optimised builds.
    if (bareIpv6) host += '[';
    // "::1" has two colons and no bracket, so it becomes "[::1]". "host:631" has one colon and
    // "[::1]:631" already starts with '[', so both stay as they are.
    host += server;
    if (bareIpv6) host += ']';
  } else {
    // Reached for an empty server or one holding any byte isHostText refuses.
    return std::nullopt;
  }
  return "ipp://" + host + "/printers/" + percentEncoded(queue);
}

// From "document-format-supported (1setOf mimeMediaType) = a,b", the name is the text before " ("
// and the value the text after ") = ". A line where ") = " comes before " (" is skipped. A later
// line for the same attribute replaces an earlier one.
QueueAttributes parseIpptoolReport(std::string_view output) {
  QueueAttributes attributes;
  forEachLine(output, [&](std::string_view line) {
    line = trimmed(line);
    const std::size_t syntax = line.find(" (");
    const std::size_t equals = line.find(") = ");
    if (syntax == std::string_view::npos || equals == std::string_view::npos || equals < syntax) {
      return;
    }
    const std::string_view name = line.substr(0, syntax);
    const std::string_view value = line.substr(equals + 4);
    if (name == kFormatsAttribute) attributes.documentFormats = splitAtCommas(value);
    if (name == kModelAttribute) attributes.makeAndModel = value;
  });
  return attributes;
}

// lpstat must run first, since its output gives the server the address is built on. -d is asked
// for only when no destination was given, because only then is the default needed.
QueueVerdict askQueueKind(const std::optional<std::string>& destination, const PrintWait& wait) {
  SpoolerCommand lpstat{{"lpstat", "-H"}, kAnswerLimit, true, kQuestionDeadlineMillis, true};
  if (!destination) lpstat.arguments.emplace_back("-d");
  const SpoolerOutcome server = runSpoolerCommand(lpstat, "", wait);
  if (const auto failure = commandFailure(lpstat, server)) return sentRaw(*failure);
  const SpoolerServer answer = parseLpstat(server.output);
  // A given destination is used as it is, the default only when none was given. Either one is
  // checked by isUsableQueueName before going into an address.
  const std::optional<std::string> queue = destination ? destination : answer.defaultDestination;
  if (!queue) return sentRaw("no default destination");
  if (!isUsableQueueName(*queue)) return sentRaw("the default destination's name is not usable");
  // queueOfDestination drops a given destination's instance. The default destination already lost
  // its instance in parseLpstat.
  const std::optional<std::string> uri = queueUri(answer.server, queueOfDestination(*queue));
  if (!uri) return sentRaw("lpstat named no usable server");

  // -t runs the request as a test and -T sets its timeout. "/dev/stdin" makes ipptool read the
  // request from the input runSpoolerCommand passes it.
  const SpoolerCommand ipptool{
      {"ipptool", "-t", "-T", std::string(kIpptoolTimeoutSeconds), *uri, "/dev/stdin"},
      kAnswerLimit,
      true,
      kQuestionDeadlineMillis,
      true};
  const SpoolerOutcome attributes = runSpoolerCommand(ipptool, kQueueKindRequest, wait);
  if (const auto failure = commandFailure(ipptool, attributes)) return sentRaw(*failure);
  // Reached only when ipptool succeeded. Attributes missing from its report are left at their
  // defaults for classifyQueue.
  return classifyQueue(parseIpptoolReport(attributes.output));
}

}  // namespace korvelin
