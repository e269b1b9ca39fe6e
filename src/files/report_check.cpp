/*
 * Checks report bytes against the shape writeReport gives the report file. The size, the opening
 * bytes and the closing bytes are checked first, then one pass looks at every byte's line ends and
 * control codes. The first problem found is returned as a one-line reason that names the line.
 */
#include "files/report_check.h"

namespace korvelin {

namespace {

constexpr std::string_view kReportBegins = " \r\n\x1bG";
constexpr std::string_view kReportEnds = "\r\n\f\r\n";

ReportCheck refused(std::string reason) { return ReportCheck{false, std::move(reason)}; }

std::string atLine(int line) { return " on line " + std::to_string(line); }

}  // namespace

ReportCheck looksLikeReport(std::string_view bytes) {
  if (bytes.empty()) return refused("the file is empty");
  if (bytes.size() > kLargestReportFile) {
    return refused("the file holds " + std::to_string(bytes.size()) +
                   " bytes, more than any report (" + std::to_string(kLargestReportFile) + ")");
  }
  if (!bytes.starts_with(kReportBegins)) {
    return refused("it does not begin as a report does (a line of one space, then bold on)");
  }
  if (!bytes.ends_with(kReportEnds)) {
    return refused("it does not end as a report does (a line holding only a form feed)");
  }
  // In the closing "\r\n\f\r\n", the form feed is the third byte from the end.
  const std::size_t formFeedAt = bytes.size() - 3;
  int line = 1;
  // Lines are counted by CR LF pairs, each pair skipped as one, so any LF left on its own is a
  // fault.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == '\r') {
      if (at + 1 >= bytes.size() || bytes[at + 1] != '\n') {
        return refused("a carriage return without a line feed" + atLine(line));
      }
      ++at;
      ++line;
    } else if (byte == '\n') {
      return refused("a line feed without a carriage return" + atLine(line));
    } else if (byte == 27) {
      // An ESC that is the last byte reads as '\0' and is refused. The letter after a valid ESC is
      // skipped, not checked again as text.
      const char letter = at + 1 < bytes.size() ? bytes[at + 1] : '\0';
      if (letter != 'G' && letter != 'H') {
        return refused("a printer code other than bold on or off" + atLine(line));
      }
      ++at;
    } else if (byte == '\f') {
      if (at != formFeedAt) return refused("a form feed before the last line" + atLine(line));
    } else if (byte < 32 && byte != '\t') {
      return refused("the control code " + std::to_string(byte) + atLine(line));
    }
  }
  return ReportCheck{true, {}};
}

}  // namespace korvelin
