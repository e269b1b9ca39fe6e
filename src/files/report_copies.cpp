/*
 * Names a report's copies by replacing its ".prn" extension. convertReportFile turns checked
 * report bytes into both copies. The PDF maker is a parameter, so the caller chooses between a
 * child process and this process's module, while the text copy always comes from reportText.
 */
#include "files/report_copies.h"

#include "files/report_check.h"
#include "files/report_text.h"
#include "util/upper_case.h"

namespace korvelin {

namespace {

constexpr std::string_view kReportExtension = ".PRN";

}  // namespace

bool hasReportExtension(std::string_view name) {
  // The name must be longer than ".PRN", so ".prn" alone does not count. Upper-casing makes
  // "a.Prn" match.
  return name.size() > kReportExtension.size() &&
         upperCase(name.substr(name.size() - kReportExtension.size())) == kReportExtension;
}

std::string copyFileName(std::string_view reportFileName, std::string_view extension) {
  std::string name(reportFileName);
  // "Jan.prn" with ".pdf" gives "Jan.pdf", and "notes" gives "notes.pdf".
  if (hasReportExtension(name)) name.resize(name.size() - kReportExtension.size());
  return name + std::string(extension);
}

std::variant<ReportCopies, PdfFailure> convertReportFile(std::string_view reportFileBytes,
                                                         const ReportPdfOf& pdfOf) {
  const ReportCheck check = looksLikeReport(reportFileBytes);
  // Checked before pdfOf is called, so no PDF is made from bytes that are no report.
  if (!check.isReport) return PdfFailure{"not a report written by Korvelin: " + check.reason};
  std::variant<std::string, PdfFailure> pdf = pdfOf(reportFileBytes);
  if (auto* failure = std::get_if<PdfFailure>(&pdf)) return std::move(*failure);
  // Both copies come from the same bytes, and the text copy is made only after the PDF succeeded.
  return ReportCopies{std::move(std::get<std::string>(pdf)), reportText(reportFileBytes)};
}

std::variant<ReportCopies, PdfFailure> convertReportFile(std::string_view reportFileBytes,
                                                         const ReportPdfSettings& settings,
                                                         const PdfModule& module) {
  return convertReportFile(
      reportFileBytes, [&](std::string_view bytes) { return reportPdf(bytes, settings, module); });
}

}  // namespace korvelin
