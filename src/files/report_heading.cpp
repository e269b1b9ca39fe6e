#include "files/report_heading.h"

#include <vector>

#include "console/cp437.h"
#include "console/glyph_table.h"

namespace korvelin {

namespace {

constexpr std::string_view kTitleMarker = " - Evaluation Report - ";
constexpr std::string_view kEmployeeCaption = "Employee      : ";
constexpr std::string_view kPositionCaption = "Position: ";
// Where "Position: " begins behind a name that leaves it on the line: column
// 45, that is 28 characters after the employee caption.
constexpr std::size_t kPositionAfterCaption = 45 - 1 - kEmployeeCaption.size();

// The report's lines as printed text: split at the line ends, with the
// escape codes and every other control byte taken out. What is left counts
// one column a byte, as the report's layout counted it.
std::vector<std::string> printedLines(std::string_view bytes) {
  std::vector<std::string> lines(1);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == '\n') {
      lines.emplace_back();
    } else if (byte == 27) {
      ++at;  // the letter after ESC prints nothing
    } else if (byte >= 32) {
      lines.back() += static_cast<char>(byte);
    }
  }
  return lines;
}

std::string_view withoutTrailingSpaces(std::string_view text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string_view::npos ? std::string_view{} : text.substr(0, last + 1);
}

std::string utf8Of(std::string_view cp437) {
  std::string text;
  for (char byte : cp437) text += encodeUtf8(kCp437ToUnicode[static_cast<unsigned char>(byte)]);
  return text;
}

}  // namespace

ReportHeading reportHeading(std::string_view reportBytes) {
  const std::vector<std::string> lines = printedLines(reportBytes);
  ReportHeading heading;
  bool companyFound = false;
  bool employeeFound = false;
  for (std::size_t index = 0; index < lines.size(); ++index) {
    const std::string_view line = lines[index];
    const std::size_t marker = line.rfind(kTitleMarker);
    if (!companyFound && marker != std::string_view::npos) {
      const std::string_view company =
          marker == 0 && index > 0 ? std::string_view(lines[index - 1]) : line.substr(0, marker);
      heading.company = utf8Of(withoutTrailingSpaces(company));
      companyFound = true;
    }
    if (!employeeFound && line.starts_with(kEmployeeCaption)) {
      std::string_view name = line.substr(kEmployeeCaption.size());
      if (name.size() >= kPositionAfterCaption + kPositionCaption.size() &&
          name.substr(kPositionAfterCaption, kPositionCaption.size()) == kPositionCaption) {
        name = name.substr(0, kPositionAfterCaption);
      }
      heading.employee = utf8Of(withoutTrailingSpaces(name));
      employeeFound = true;
    }
  }
  return heading;
}

std::string reportTitle(const ReportHeading& heading) {
  const std::string title = "Performance appraisal";
  return heading.employee.empty() ? title : title + ": " + heading.employee;
}

}  // namespace korvelin
