/*
 * Finds the PDF module once and stops with status 1 when it is missing; otherwise it converts each
 * named file with the same settings and module path, reports every failure as its own line and
 * goes on, so one bad file never stops the rest.
 */
#include "app/report_conversion_command.h"

#include <filesystem>
#include <optional>
#include <variant>

#include "console/message_text.h"
#include "files/pdf_module_loader.h"
#include "files/report_conversion.h"
#include "files/report_pdf.h"

namespace korvelin {

namespace {

constexpr int kConversionFailedStatus = 1;

void tell(std::FILE* err, const std::string& line) {
  std::fputs(("korvelin: " + line + "\n").c_str(), err);
}

}  // namespace

int convertReportFiles(std::span<const std::string> reportFiles, std::FILE* err) {
  const std::variant<std::filesystem::path, PdfFailure> module = findProgramPdfModule();
  if (const auto* failure = std::get_if<PdfFailure>(&module)) {
    tell(err, failure->reason);
    return kConversionFailedStatus;
  }
  const ReportPdfSettings settings = pdfSettingsNow();
  // Stays 0 until a conversion fails; no later success sets it back.
  int status = 0;
  for (const std::string& file : reportFiles) {
    const std::optional<ConversionFailure> failure =
        convertReportFileBeside(file, settings, std::get<std::filesystem::path>(module));
    if (failure) {
      tell(err, messageText(failure->file) + ": " + failure->reason);
      status = kConversionFailedStatus;
    }
  }
  return status;
}

}  // namespace korvelin
