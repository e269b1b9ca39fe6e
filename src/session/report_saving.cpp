#include "session/report_saving.h"

#include <array>
#include <cstddef>

#include "console/locale_codec.h"
#include "files/file_placement.h"
#include "files/local_file_name.h"
#include "files/report_copies.h"
#include "files/report_file.h"
#include "files/report_text.h"
#include "session/console_wait.h"
#include "session/replace_question.h"

namespace korvelin {

namespace {

// The report file first, then its copies, in the order the question names
// them.
constexpr std::size_t kReportFile = 0;
constexpr std::size_t kPdfCopy = 1;
constexpr std::size_t kTextCopy = 2;
constexpr std::size_t kNameCount = 3;

using Names = std::array<std::string, kNameCount>;

// What stood under each name when it was looked at; a copy's name that
// could not be looked at has its error instead.
struct NamesSeen {
  std::array<std::optional<FileIdentity>, kNameCount> identity;
  std::array<std::error_code, kNameCount> error;
  bool operator==(const NamesSeen&) const = default;
};

NamesSeen lookAt(const Names& names) {
  NamesSeen seen;
  for (std::size_t i = 0; i < kNameCount; ++i) {
    seen.error[i] = identifyFile(names[i], seen.identity[i]);
  }
  return seen;
}

// The first of the names under which something stands.
std::optional<std::size_t> firstTaken(const NamesSeen& seen) {
  for (std::size_t i = 0; i < kNameCount; ++i) {
    if (seen.identity[i]) return i;
  }
  return std::nullopt;
}

// Writes one copy in place of what was seen under its name; none when it
// was written.
std::optional<CopyNotWritten> writeCopy(const std::string& name, const std::string& nameOnDisk,
                                        std::string_view bytes, const NamesSeen& seen,
                                        std::size_t which) {
  const bool taken = seen.identity[which].has_value();
  if (seen.error[which]) return CopyNotWritten{name, seen.error[which].message(), false};
  const PlacementResult placed = saveReportFile(nameOnDisk, bytes, seen.identity[which]);
  switch (placed.placement) {
    case Placement::Placed:
      return std::nullopt;
    case Placement::NameChanged:
      return CopyNotWritten{name, "another file was put under its name meanwhile", true};
    case Placement::Failed:
      break;
  }
  return CopyNotWritten{name, placed.error.message(), taken};
}

}  // namespace

SaveAttempt saveReportAs(Console& console, const std::string& fileName, ReportToSave& report) {
  const Names names{fileName, copyFileName(fileName, ".pdf"), copyFileName(fileName, ".txt")};
  // The names as the screen shows them; on disk, in the locale's characters.
  const LocaleCodec codec;
  const Names onDisk{localFileName(names[0], codec), localFileName(names[1], codec),
                     localFileName(names[2], codec)};
  std::optional<NamesSeen> agreed;
  for (;;) {
    const NamesSeen seen = lookAt(onDisk);
    if (seen.error[kReportFile]) return {SaveOutcome::Failed, seen.error[kReportFile], {}};
    const std::optional<std::size_t> taken = firstTaken(seen);
    if (taken && seen != agreed) {
      if (!agreesToReplace(console, names[*taken])) return {SaveOutcome::Declined, {}, {}};
      // Looked at again: what changed while the question waited is asked
      // about anew.
      agreed = seen;
      continue;
    }
    if (!report.pdf) report.pdf = report.makePdf(report.bytes, waitThroughConsole(console));
    const PlacementResult placed =
        saveReportFile(onDisk[kReportFile], report.bytes, seen.identity[kReportFile]);
    if (placed.placement == Placement::NameChanged) continue;
    if (placed.placement == Placement::Failed) return {SaveOutcome::Failed, placed.error, {}};

    SaveAttempt attempt{SaveOutcome::Saved, {}, {fileName, *report.pdf, {}}};
    std::vector<CopyNotWritten>& notWritten = attempt.saved.copiesNotWritten;
    if (const auto* failure = std::get_if<PdfFailure>(&*report.pdf)) {
      notWritten.push_back({names[kPdfCopy], failure->reason, seen.identity[kPdfCopy].has_value()});
    } else if (auto copy = writeCopy(names[kPdfCopy], onDisk[kPdfCopy],
                                     std::get<std::string>(*report.pdf), seen, kPdfCopy)) {
      notWritten.push_back(std::move(*copy));
    }
    if (auto copy = writeCopy(names[kTextCopy], onDisk[kTextCopy], reportText(report.bytes), seen,
                              kTextCopy)) {
      notWritten.push_back(std::move(*copy));
    }
    return attempt;
  }
}

void tellCopiesNotWritten(Console& console, const SavedReport& saved) {
  if (saved.copiesNotWritten.empty()) return;
  if (console.cursorColumn() != 1) console.writeLine("");
  for (const CopyNotWritten& copy : saved.copiesNotWritten) {
    console.writeLine("");
    console.writeLine(copy.fileName + " could not be written: " + copy.reason);
    if (copy.earlierKept) {
      console.writeLine("The " + copy.fileName + " there is an earlier file, not this report.");
    }
  }
  console.writeLine("");
  console.writeLine("The report is saved in " + saved.fileName + ".");
  console.writeLine("Press any key to continue.");
  console.waitKey();
}

}  // namespace korvelin
