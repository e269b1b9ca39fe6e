#pragma once
// The copies made of a report file: XY.pdf and XY.txt beside XY.prn, both
// from the report's bytes alone, so that a report written earlier converts
// the same as one just made.

#include <functional>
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

// Whether `name` ends in the report file's extension ".prn", in any letter
// case, after at least one character.
bool hasReportExtension(std::string_view name);

// The name of a copy of the report file `reportFileName`: its name with the
// extension ".prn" (in any letter case) replaced by `extension` (".pdf",
// ".txt"), or `extension` added when it has none.
std::string copyFileName(std::string_view reportFileName, std::string_view extension);

// Makes the PDF of a report's bytes.
using ReportPdfOf = std::function<std::variant<std::string, PdfFailure>(std::string_view)>;

// Both copies of the report file whose bytes are `reportFileBytes`, after
// checking they are a report this program wrote (looksLikeReport): a PDF
// of another file would carry an appraisal's title over whatever it holds.
// The PDF comes from `pdfOf`. Fails saying why the bytes are no report, or
// why the PDF failed.
std::variant<ReportCopies, PdfFailure> convertReportFile(std::string_view reportFileBytes,
                                                         const ReportPdfOf& pdfOf);

// The same with the PDF made in this process by `module`.
std::variant<ReportCopies, PdfFailure> convertReportFile(std::string_view reportFileBytes,
                                                         const ReportPdfSettings& settings,
                                                         const PdfModule& module);

}  // namespace korvelin
