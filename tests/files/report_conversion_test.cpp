/*
 * Tests convertReportFileBeside, which takes a report path, PDF settings and the file of the PDF
 * module. On success it writes a .pdf copy and a .txt copy beside the report and returns nullopt.
 * Otherwise it returns a ConversionFailure whose file names the path at fault and whose reason
 * starts with a fixed phrase. The tests check which names count as report files, which files and
 * permission modes are left behind, that refused inputs leave the folder unchanged, and that a
 * failure names the copy or report that failed. pdftotext reads the written PDF back to confirm
 * its text.
 */
#include "files/report_conversion.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/report_check.h"
#include "files/report_text.h"
#include "support/sample_report.h"
#include "support/temp_working_directory.h"
#include "support/tool_output.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::directoryListing;
using testing::fileBytes;
using testing::runTool;
using testing::sampleAppraisal;
using testing::sampleReportFile;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// A4 paper and a fixed timestamp string, shared by every conversion in this file.
const ReportPdfSettings kA4{Paper::A4, "2026-12-13T10:15:00+01:00"};

// Every test except the one about an unloadable module converts with the module file given by
// KORVELIN_PDF_MODULE_FILE.
std::optional<ConversionFailure> convert(const std::string& path) {
  return convertReportFileBeside(path, kA4, KORVELIN_PDF_MODULE_FILE);
}

mode_t modeOf(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(::stat(file.c_str(), &info), 0) << file;
  // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
  // file-type bits, so the mode can be compared with 0600 directly.
  return info.st_mode & 07777;
}

TEST(ReportFileName, AStemBeforeDotPrnInAnyLetterCase) {
  // Only the last path component is judged, and the extension in any letter case. "..prn" is
  // accepted because its stem is ".".
  for (const char* name : {"AB.prn", "AB.PRN", "x.Prn", "old/JD.prn", "/tmp/a b.prn", "..prn"}) {
    EXPECT_TRUE(isReportFileName(name)) << name;
  }
  // Refused: an empty stem, whether alone or after a folder; a trailing slash; an extension other
  // than exactly .prn; and .prn followed by a further extension.
  for (const char* name :
       {"", "prn", ".prn", "old/.prn", "AB.txt", "AB.prn/", "AB.prnx", "AB.pr", "AB.prn.pdf"}) {
    EXPECT_FALSE(isReportFileName(name)) << name;
  }
}

// The report in another folder, as the user names it: the copies go beside
// it, there, for the owner only, and replace earlier ones.
TEST(ConvertReportFileBeside, WritesThePdfAndTheTextBesideTheNamedFile) {
  TempWorkingDirectory dir;
  fs::create_directory("old");
  const std::string report = sampleReportFile(sampleAppraisal());
  writeFileBytes("old/JM.prn", report);
  writeFileBytes("old/JM.txt", "an earlier text copy");
  // A link under a copy's name is replaced itself; what it points at stays.
  writeFileBytes("elsewhere", "not to be touched");
  // The link target is resolved from old/, so it points at "elsewhere" in the working folder.
  fs::create_symlink("../elsewhere", "old/JM.pdf");

  EXPECT_EQ(convert("old/JM.prn"), std::nullopt);
  // Exactly three entries are listed, so no other file, such as a temporary one, is left in the
  // folder.
  EXPECT_EQ(directoryListing("old"), "JM.pdf\nJM.prn\nJM.txt\n");
  EXPECT_EQ(directoryListing("."), "elsewhere\nold\n") << "nothing in the working folder";
  EXPECT_EQ(fileBytes("elsewhere"), "not to be touched");
  EXPECT_EQ(fileBytes("old/JM.prn"), report) << "the report file is only read";
  EXPECT_EQ(fileBytes("old/JM.txt"), reportText(report));
  // The link was replaced by a regular file; nothing was written through it, as the check of
  // "elsewhere" above confirms.
  EXPECT_FALSE(fs::is_symlink("old/JM.pdf"));
  EXPECT_EQ(modeOf("old/JM.pdf"), 0600u);
  EXPECT_EQ(modeOf("old/JM.txt"), 0600u);
  const testing::ToolOutput text =
      runTool({"pdftotext", "-layout", "-enc", "UTF-8", "old/JM.pdf", "-"});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  // pdftotext -layout may widen the spaces between words.
  const std::size_t employee = text.out.find("Employee");
  ASSERT_NE(employee, std::string::npos) << text.out;
  // If no newline follows, find returns npos and substr takes the rest of the output.
  const std::string line = text.out.substr(employee, text.out.find('\n', employee) - employee);
  // The sample employee's name must appear in UTF-8 right after ": ". This shows the report's code
  // page 437 text was converted.
  EXPECT_NE(line.find(": Jos\xC3\xA9 M\xC3\xBCller"), std::string::npos) << line;
}

TEST(ConvertReportFileBeside, RefusesWhatIsNoReportAndWritesNothing) {
  TempWorkingDirectory dir;
  // Each path breaks one condition: a folder, a FIFO, content that is not a report, a wrong file
  // name, and a report grown too large.
  fs::create_directory("folder.prn");
  ASSERT_EQ(::mkfifo("pipe.prn", 0600), 0);
  writeFileBytes("letter.prn", "Dear Sir,\r\n");
  // A valid report under a .txt name is still refused, so the name is checked and not only the
  // content.
  writeFileBytes("notes.txt", sampleReportFile(sampleAppraisal()));
  // The added spaces alone reach kLargestReportFile, so the whole file is larger than the limit by
  // the size of the sample report.
  writeFileBytes("huge.prn",
                 sampleReportFile(sampleAppraisal()) + std::string(kLargestReportFile, ' '));
  struct Case {
    const char* path;
    std::string reason;  // its beginning
  };
  const std::vector<Case> cases = {
      {"notes.txt", "not a report file: the name does not end in .prn"},
      {"missing.prn", "cannot be read: No such file or directory"},
      {"folder.prn", "cannot be read: Is a directory"},
      {"pipe.prn", "cannot be read: not a regular file"},
      {"letter.prn", "not a report written by Korvelin: "},
      {"huge.prn", "not a report written by Korvelin: "},
  };
  // The listing taken before the conversions must equal the one after all refusals, so a refusal
  // writes nothing.
  const std::string before = directoryListing(".");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::optional<ConversionFailure> failure = convert(c.path);
    ASSERT_TRUE(failure.has_value());
    // The failure names the path as it was given, folder included.
    EXPECT_EQ(failure->file, c.path);
    // Only the beginning is compared. For content refusals, looksLikeReport's reason follows the
    // colon.
    EXPECT_TRUE(failure->reason.starts_with(c.reason)) << failure->reason;
  }
  EXPECT_EQ(directoryListing("."), before);
}

TEST(ConvertReportFileBeside, ACopyThatCannotBeWrittenIsNamedWithTheReason) {
  TempWorkingDirectory dir;
  writeFileBytes("JM.prn", sampleReportFile(sampleAppraisal()));
  // A directory under the text copy's name makes writing that copy fail.
  fs::create_directory("JM.txt");
  const std::optional<ConversionFailure> failure = convert("JM.prn");
  ASSERT_TRUE(failure.has_value());
  // The failure names the copy that could not be written, not the report.
  EXPECT_EQ(failure->file, "JM.txt");
  EXPECT_EQ(failure->reason, "could not be written: Is a directory");
  // The PDF copy is left in place, even though the text copy failed.
  EXPECT_TRUE(fileBytes("JM.pdf").starts_with("%PDF-"));
}

TEST(ConvertReportFileBeside, AModuleThatCannotBeLoadedFailsTheFile) {
  TempWorkingDirectory dir;
  writeFileBytes("JM.prn", sampleReportFile(sampleAppraisal()));
  const std::optional<ConversionFailure> failure =
      convertReportFileBeside("JM.prn", kA4, dir.path() / "no-such-module.so");
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->file, "JM.prn");
  // On a failure, the message shows the whole reason.
  EXPECT_TRUE(failure->reason.starts_with("the PDF could not be made: cannot load "))
      << failure->reason;
  // When the module cannot be loaded, no copy is written at all.
  EXPECT_EQ(directoryListing("."), "JM.prn\n");
}

}  // namespace
}  // namespace korvelin
