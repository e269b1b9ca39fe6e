#pragma once
// The copies made of a report file: XY.pdf and XY.txt beside XY.prn, both
// from the report's bytes alone, so that a report written earlier converts
// the same as one just made.

#include <string>
#include <string_view>
#include <variant>

#include "files/pdf_module_loader.h"
#include "files/report_pdf.h"

namespace korvelin {

struct ReportCopies {
  std::string pdf;   // XY.pdf
  std::string text;  // XY.txt
};

// The name of a copy of the report file `reportFileName`: its name with the
// extension ".prn" (in any letter case) replaced by `extension` (".pdf",
// ".txt"), or `extension` added when it has none.
std::string copyFileName(std::string_view reportFileName, std::string_view extension);

// Both copies of the report file whose bytes are `reportFileBytes`, after
// checking they are a report this program wrote (looksLikeReport): a PDF
// of another file would carry an appraisal's title over whatever it holds.
// Fails saying why the bytes are no report, or why the PDF failed.
std::variant<ReportCopies, PdfFailure> convertReportFile(std::string_view reportFileBytes,
                                                         const ReportPdfSettings& settings,
                                                         const PdfModule& module);

}  // namespace korvelin
