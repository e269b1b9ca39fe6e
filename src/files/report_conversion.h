#pragma once
// A report file written earlier, turned into its copies on request
// (korvelin --pdf FILE.prn): FILE.pdf and FILE.txt beside it, made from its
// bytes as the copies of a report just written are.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/report_pdf.h"

namespace korvelin {

// Whether `path` is named as a report file: its last part is a name before
// ".prn" (in any letter case), which its copies are named after.
bool isReportFileName(std::string_view path);

// Why a file was not converted: the file the reason is about (the report
// file, or the copy that could not be written) and the reason, in one line.
struct ConversionFailure {
  std::string file;
  std::string reason;
};

// Writes FILE.pdf and FILE.txt beside the report file `path`, in whatever
// folder that is, through placeFile, readable by the owner only (a report
// holds a social security number). Earlier copies are replaced: the user
// named the file to have its copies made. Refused, with nothing written: a
// name that is not FILE.prn, a file that cannot be read or is not a regular
// file (a FIFO would hold the program, a device never end), and one that is
// no report this program wrote (looksLikeReport). The PDF is made in a
// child process that loads `moduleFile` (reportPdfInChild), as the running
// program makes it: a crash in the libraries fails this file, not the
// files after it, and nothing of them stays in the program. None on
// success.
std::optional<ConversionFailure> convertReportFileBeside(const std::string& path,
                                                         const ReportPdfSettings& settings,
                                                         const std::filesystem::path& moduleFile);

}  // namespace korvelin
