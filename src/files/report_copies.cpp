#include "files/report_copies.h"

#include "files/report_check.h"
#include "files/report_text.h"

namespace korvelin {

std::string copyFileName(std::string_view reportFileName, std::string_view extension) {
  constexpr std::string_view kReportExtension = ".prn";
  std::string name(reportFileName);
  if (name.size() > kReportExtension.size()) {
    const std::size_t stem = name.size() - kReportExtension.size();
    bool isReportExtension = true;
    for (std::size_t i = 0; i < kReportExtension.size(); ++i) {
      const char c = name[stem + i];
      const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
      isReportExtension = isReportExtension && lower == kReportExtension[i];
    }
    if (isReportExtension) name.resize(stem);
  }
  return name + std::string(extension);
}

std::variant<ReportCopies, PdfFailure> convertReportFile(std::string_view reportFileBytes,
                                                         const ReportPdfSettings& settings,
                                                         const PdfModule& module) {
  const ReportCheck check = looksLikeReport(reportFileBytes);
  if (!check.isReport) return PdfFailure{"not a report written by Korvelin: " + check.reason};
  std::variant<std::string, PdfFailure> pdf = reportPdf(reportFileBytes, settings, module);
  if (auto* failure = std::get_if<PdfFailure>(&pdf)) return std::move(*failure);
  return ReportCopies{std::move(std::get<std::string>(pdf)), reportText(reportFileBytes)};
}

}  // namespace korvelin
