#pragma once
// Whether a file is a report this program wrote, before it is turned into a
// PDF or a text copy on request: another file would come out as a PDF of
// whatever it holds, named as an appraisal.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

// Far more than the longest report (every field and comment line full is
// under 8 KiB); anything larger is no report.
inline constexpr std::size_t kLargestReportFile = 64 * 1024;

struct ReportCheck {
  bool isReport = false;
  std::string reason;  // when it is not: why, in one line
};

// Whether `bytes` are a report file as this program writes it: at most
// kLargestReportFile bytes; beginning with the line of one space and then
// double-strike on (" ", CR LF, ESC G); CR LF line ends only; no control
// code but the double-strike codes (ESC G, ESC H) and tabs (a field may
// hold one), and a form feed only on the last line, which holds it alone.
ReportCheck looksLikeReport(std::string_view bytes);

}  // namespace korvelin
