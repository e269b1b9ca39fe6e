#pragma once
// The PDF of a report (XY.pdf beside XY.prn): the report as a printer would
// print it, on the system's paper, drawn by the PDF module.

#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <variant>

#include "files/child_result.h"
#include "files/paper_size.h"
#include "files/pdf_module_loader.h"

namespace korvelin {

struct ReportPdfSettings {
  Paper paper = Paper::A4;
  std::string createDate;  // ISO 8601 with the zone's offset, as isoDateTime gives it
};

// `time` in the local time zone as ISO 8601 with its offset from UTC:
// "2026-12-13T10:15:00+01:00".
std::string isoDateTime(std::time_t time);

// A PDF made now: the paper the system is set up for, the current time.
ReportPdfSettings pdfSettingsNow();

// The PDF of the report whose bytes (the report file's or the printer job's,
// code page 437) are `reportBytes`, drawn as printedPages reads them: the
// same lines and columns, bold where double-strike is on, a new page at the
// form feed and after the lines that fit. Title "Performance appraisal:
// <employee>", the company as author, and the settings' creation date.
// Fails with the module's reason (no font, a write error).
std::variant<std::string, PdfFailure> reportPdf(std::string_view reportBytes,
                                                const ReportPdfSettings& settings,
                                                const PdfModule& module);

// The same PDF, made in a child process (resultFromChild) that loads the
// module from `moduleFile`. This is the way for the interactive program:
// cairo, fontconfig and FreeType would add some 6 MB to its resident memory
// for the rest of the session, and a crash in them would end the session;
// in the child they cost one fork and vanish with it. `wait` is how the
// program waits for the child (none: a plain poll).
std::variant<std::string, PdfFailure> reportPdfInChild(std::string_view reportBytes,
                                                       const ReportPdfSettings& settings,
                                                       const std::filesystem::path& moduleFile,
                                                       const ChildWait& wait = {});

// The PDF as the running program makes it: in a child process
// (reportPdfInChild) with the module installed with this program
// (findProgramPdfModule), on the system's paper, dated now. Fails with the
// reason when the module is not there or the PDF cannot be made.
std::variant<std::string, PdfFailure> programReportPdf(std::string_view reportBytes,
                                                       const ChildWait& wait = {});

}  // namespace korvelin
