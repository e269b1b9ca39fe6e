/*
 * Handles a request to convert a report file already on disk. Its name is checked first, then the
 * file is opened through RegularFileStream and read up to one byte past the largest report size.
 * The bytes go to convertReportFile with the PDF made in a child, and the .pdf and then the .txt
 * copy are written through replaceCopy. The first failure stops the whole run, so a .pdf may
 * already be written when the .txt fails.
 */
#include "files/report_conversion.h"

#include <array>
#include <utility>
#include <variant>

#include "files/file_placement.h"
#include "files/regular_file_stream.h"
#include "files/report_check.h"
#include "files/report_copies.h"
#include "files/report_file.h"

namespace korvelin {

namespace {

// Writes one copy in place of whatever stands under its name now.
std::optional<ConversionFailure> replaceCopy(const std::string& name, std::string_view bytes) {
  // identifyFile records what stands under the name now into `earlier`. saveReportFile gets that
  // record to tell whether the name changed in between. It is called only if identifying
  // succeeded.
  std::optional<FileIdentity> earlier;
  PlacementResult placed{Placement::Failed, identifyFile(name, earlier)};
  if (!placed.error) placed = saveReportFile(name, bytes, earlier);
  switch (placed.placement) {
    case Placement::Placed:
      return std::nullopt;
    case Placement::NameChanged:
      return ConversionFailure{name, "changed while it was being replaced; left as it was"};
    case Placement::Failed:
      break;
  }
  // Reached only from the Failed case, through the break above.
  return ConversionFailure{name, "could not be written: " + placed.error.message()};
}

}  // namespace

// Only the part after the last '/' is checked: "x.prn/notes" is not a report name, "dir/Jan.PRN"
// is.
bool isReportFileName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return hasReportExtension(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::optional<ConversionFailure> convertReportFileBeside(const std::string& path,
                                                         const ReportPdfSettings& settings,
                                                         const std::filesystem::path& moduleFile) {
  if (!isReportFileName(path)) {
    return ConversionFailure{path, "not a report file: the name does not end in .prn"};
  }
  RegularFileStream in(path);
  if (!in) return ConversionFailure{path, "cannot be read: " + in.error().message()};
  // One byte more than a report may have, so that a larger file is refused
  // as such without being read whole.
  std::string bytes(kLargestReportFile + 1, '\0');
  // A file shorter than the buffer sets failbit but not badbit, and gcount gives its length. A
  // file of kLargestReportFile + 1 bytes or more gives that many bytes, which looksLikeReport then
  // refuses.
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (in.bad()) return ConversionFailure{path, "cannot be read: a read error"};
  bytes.resize(static_cast<std::size_t>(in.gcount()));

  // The PDF is made in a child, as the running program makes it.
  std::variant<ReportCopies, PdfFailure> copies = convertReportFile(
      bytes,
      [&](std::string_view report) { return reportPdfInChild(report, settings, moduleFile); });
  if (const auto* failure = std::get_if<PdfFailure>(&copies)) {
    return ConversionFailure{path, failure->reason};
  }
  const ReportCopies& made = std::get<ReportCopies>(copies);
  // The pdf copy is written before the text copy.
  const std::array<std::pair<std::string, const std::string*>, 2> writes{
      {{copyFileName(path, ".pdf"), &made.pdf}, {copyFileName(path, ".txt"), &made.text}}};
  for (const auto& [name, content] : writes) {
    if (auto failure = replaceCopy(name, *content)) return failure;
  }
  return std::nullopt;
}

}  // namespace korvelin
