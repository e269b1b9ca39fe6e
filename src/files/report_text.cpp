#include "files/report_text.h"

#include <vector>

#include "files/printed_report.h"

namespace korvelin {

std::string reportText(std::string_view reportBytes) {
  // Unlimited paper: the text copy keeps each report line whole.
  const std::vector<PrintedPage> pages = printedPages(reportBytes, PageShape{});
  std::string text;
  for (const PrintedPage& page : pages) {
    for (const PrintedLine& line : page.lines) {
      for (const PrintedRun& run : line.runs) text += run.text;
      text += '\n';
    }
  }
  return text;
}

}  // namespace korvelin
