// The PDF as other programs see it: qpdf checks its structure, poppler's
// tools read its fonts, metadata, text and pixels.
#include "files/report_pdf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "files/page_layout.h"
#include "files/report_copies.h"
#include "files/report_text.h"
#include "support/sample_report.h"
#include "support/temp_working_directory.h"
#include "support/tool_output.h"

// fontconfig 2.14 loses 288 bytes while it parses the system's font
// configuration, once per process, at its first use by the PDF module. The
// library has no frame pointers, so the leak's stack names only the library.
// Read by the leak checker of the sanitizer builds; it must be defined in the
// program, not in the module.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so.1\n"; }

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::runTool;
using testing::ToolOutput;

// The function-local static loads the PDF module once for the whole test program, and every test
// shares it. If loading fails, the failure is recorded and the program aborts, because there is no
// module to return a reference to.
const PdfModule& builtModule() {
  static const std::variant<PdfModule, PdfFailure> loaded =
      PdfModule::load(KORVELIN_PDF_MODULE_FILE);
  if (const auto* failure = std::get_if<PdfFailure>(&loaded)) {
    ADD_FAILURE() << failure->reason;
    std::abort();
  }
  return std::get<PdfModule>(loaded);
}

// The two settings share one timestamp string and differ only in paper, so any difference between
// their PDFs comes from the page size.
const ReportPdfSettings kA4{Paper::A4, "2026-12-13T10:15:00+01:00"};
const ReportPdfSettings kLetter{Paper::Letter, "2026-12-13T10:15:00+01:00"};

// On failure it records a test failure and returns an empty string, so later checks fail on empty
// bytes rather than crash.
std::string pdfOf(const std::string& reportBytes, const ReportPdfSettings& settings) {
  std::variant<std::string, PdfFailure> pdf = reportPdf(reportBytes, settings, builtModule());
  if (const auto* failure = std::get_if<PdfFailure>(&pdf)) {
    ADD_FAILURE() << failure->reason;
    return {};
  }
  return std::get<std::string>(pdf);
}

// Splits the text on '\n'. A trailing newline gives no empty last line, and a '\r' stays at the
// end of its line.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words of a line, one space between them. pdftotext -layout spaces
// words by its own estimate, so its lines are compared word by word; the
// columns are checked from the words' positions instead.
std::string wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::string words;
  // Operator >> splits on any whitespace, so tabs, runs of spaces and a trailing carriage return
  // all disappear.
  for (std::string word; in >> word;) words += (words.empty() ? "" : " ") + word;
  return words;
}

// Each line of `wanted` that has words, in order, among the lines of `got`.
// Returns the first line not found.
std::string firstMissingLine(const std::vector<std::string>& wanted, const std::string& got) {
  // The index at only moves forward, so the wanted lines must appear in order, with any other
  // lines allowed between them.
  const std::vector<std::string> lines = linesOf(got);
  std::size_t at = 0;
  for (const std::string& line : wanted) {
    const std::string expected = wordsOf(line);
    // Lines without words are not searched for.
    if (expected.empty()) continue;
    while (at < lines.size() && wordsOf(lines[at]) != expected) ++at;
    // The search ran past the last line, so this wanted line, reduced to its words, is the one
    // reported missing.
    if (at == lines.size()) return expected;
    // The next wanted line must come after this match.
    ++at;
  }
  // An empty result means every wanted line was found, which the tests compare with "".
  return {};
}

// Each test gets a fresh temporary working directory, where PDFs are saved for the external tools
// to read.
class ReportPdf : public ::testing::Test {
 protected:
  // Writes the PDF into the test's directory and returns its path.
  fs::path saved(const std::string& pdf, const char* name = "XY.pdf") {
    const fs::path file = directory_.path() / name;
    testing::writeFileBytes(file, pdf);
    return file;
  }

  testing::TempWorkingDirectory directory_;
};

TEST_F(ReportPdf, PassesQpdfsCheck) {
  const fs::path file = saved(pdfOf(testing::sampleReportFile(testing::sampleAppraisal(15)), kA4));
  // qpdf --check exits with 0 and prints this phrase when the file's structure has no errors.
  const ToolOutput check = runTool({"qpdf", "--check", file.string()});
  EXPECT_EQ(check.exitStatus, 0) << check.out << check.err;
  EXPECT_NE(check.out.find("No syntax or stream encoding errors"), std::string::npos) << check.out;
}

TEST_F(ReportPdf, EmbedsEveryFontWithItsUnicodeMapAndABoldFace) {
  const fs::path file = saved(pdfOf(testing::sampleReportFile(testing::sampleAppraisal()), kA4));
  const ToolOutput fonts = runTool({"pdffonts", file.string()});
  ASSERT_EQ(fonts.exitStatus, 0) << fonts.err;
  // name type... encoding emb sub uni object-number generation
  const std::regex row(R"(^(\S+)\s.*\s(yes|no)\s+(yes|no)\s+(yes|no)\s+\d+\s+\d+$)");
  int faces = 0;
  bool regular = false;
  bool bold = false;
  for (const std::string& line : linesOf(fonts.out)) {
    std::smatch match;
    if (!std::regex_match(line, match, row)) continue;
    ++faces;
    EXPECT_EQ(match[2], "yes") << "not embedded: " << line;
    EXPECT_EQ(match[3], "yes") << "not a subset: " << line;
    EXPECT_EQ(match[4], "yes") << "no Unicode map: " << line;
    const std::string name = match[1];
    // A subset font's name carries a tag and '+' before the base name, so only the ending is
    // compared.
    bold = bold || name.ends_with("+DejaVuSansMono-Bold");
    regular = regular || name.ends_with("+DejaVuSansMono");
  }
  // At least two faces must be listed, with both the regular and the bold face among them.
  EXPECT_GE(faces, 2) << fonts.out;
  EXPECT_TRUE(regular) << fonts.out;
  EXPECT_TRUE(bold) << fonts.out;
}

TEST_F(ReportPdf, PaperSizeTitleAuthorAndDate) {
  const std::string report = testing::sampleReportFile(testing::sampleAppraisal());
  const struct {
    ReportPdfSettings settings;
    double width;
    double height;
    const char* name;  // as pdfinfo names the size
  } cases[] = {
      {kA4, 595.28, 841.89, "A4"},
      {kLetter, 612, 792, "letter"},
  };
  for (const auto& c : cases) {
    const fs::path file = saved(pdfOf(report, c.settings));
    const ToolOutput info = runTool({"pdfinfo", "-isodates", file.string()});
    ASSERT_EQ(info.exitStatus, 0) << info.err;
    std::smatch size;
    // A4 at 72 points per inch is 210 × 297 mm, about 595.28 × 841.89 points. Letter is 8.5 × 11
    // inches, exactly 612 × 792.
    ASSERT_TRUE(std::regex_search(info.out, size,
                                  std::regex(R"(Page size: +([\d.]+) x ([\d.]+) pts \((\w+)\))")))
        << info.out;
    EXPECT_NEAR(std::stod(size[1]), c.width, 0.01) << info.out;
    EXPECT_NEAR(std::stod(size[2]), c.height, 0.01) << info.out;
    EXPECT_EQ(size[3], c.name) << info.out;
    // The title comes from reportTitle of the sample heading, and the author is the sample's
    // company.
    EXPECT_NE(info.out.find("Title:           Performance appraisal: Jos\u00e9 M\u00fcller\n"),
              std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("Author:          Acme Widgets Ltd\n"), std::string::npos) << info.out;
    // The expected date shows only the hours of the offset, as pdfinfo prints it with -isodates.
    EXPECT_NE(info.out.find("CreationDate:    2026-12-13T10:15:00+01\n"), std::string::npos)
        << info.out;
    EXPECT_NE(info.out.find("Pages:           1\n"), std::string::npos) << info.out;
  }
}

TEST_F(ReportPdf, TextReadsBackLineForLineAcrossPages) {
  // 15 strength lines: 61 lines, more than the 60 of a Letter page.
  const std::string report = testing::sampleReportFile(testing::sampleAppraisal(15));
  // The expected lines come from reportText of the same bytes, so the PDF's text must match the
  // text copy.
  const std::vector<std::string> wanted = linesOf(reportText(report));
  const fs::path file = saved(pdfOf(report, kLetter));
  const ToolOutput info = runTool({"pdfinfo", file.string()});
  EXPECT_NE(info.out.find("Pages:           2\n"), std::string::npos) << info.out;

  const ToolOutput text = runTool({"pdftotext", "-layout", "-enc", "UTF-8", file.string(), "-"});
  ASSERT_EQ(text.exitStatus, 0) << text.err;
  EXPECT_EQ(firstMissingLine(wanted, text.out), "") << text.out;
  EXPECT_NE(text.out.find("Jos\u00e9 M\u00fcller"), std::string::npos);
  // The sample's line with "Boxed" must read back with the same Unicode characters around the
  // words, all on one line.
  EXPECT_NE(text.out.find("\u2554\u2550\u2550\u2550\u2557 Boxed \u2551 in \u2551"),
            std::string::npos);
  // The last line stands alone on the second page.
  const ToolOutput second =
      runTool({"pdftotext", "-layout", "-f", "2", "-l", "2", file.string(), "-"});
  EXPECT_EQ(wordsOf(second.out), wordsOf(wanted.back()));
}

// One word's box, read from pdftotext -bbox. yMin grows down the page, which the line count below
// relies on.
struct Word {
  double xMin;
  double yMin;
  std::string text;
};

std::vector<Word> wordsOnPage(const fs::path& file, int page) {
  const std::string number = std::to_string(page);
  const ToolOutput boxes =
      runTool({"pdftotext", "-bbox", "-f", number, "-l", number, file.string(), "-"});
  EXPECT_EQ(boxes.exitStatus, 0) << boxes.err;
  const std::regex wordBox(
      R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="[\d.]+" yMax="[\d.]+">([^<]*)</word>)re");
  std::vector<Word> words;
  for (auto it = std::sregex_iterator(boxes.out.begin(), boxes.out.end(), wordBox);
       it != std::sregex_iterator(); ++it) {
    words.push_back({std::stod((*it)[1]), std::stod((*it)[2]), (*it)[3]});
  }
  return words;
}

TEST_F(ReportPdf, WordsStandInTheReportsColumnsAndLines) {
  const std::string report = testing::sampleReportFile(testing::sampleAppraisal());
  const fs::path file = saved(pdfOf(report, kA4));
  const PageLayout layout = pageLayoutFor(paperSize(Paper::A4));
  // One character's width in points: the font size times the monospace advance in ems.
  const double advance = layout.fontPoints * kMonospaceAdvanceEms;
  const std::vector<Word> words = wordsOnPage(file, 1);
  // The page must hold a real amount of text before positions are checked.
  ASSERT_GT(words.size(), 100u);
  // Where each word's column and line begin, counted from the first word,
  // which begins line 2 in column 0 (line 1 holds one space).
  const double top = words[0].yMin - layout.linePitch;
  int employeeLine = -1;
  for (const Word& word : words) {
    // The column counts characters from the left margin. It must land within 0.05 of a whole
    // column, and the line within 0.01 of a whole line.
    const double column = (word.xMin - layout.left) / advance;
    const double line = (word.yMin - top) / layout.linePitch;
    EXPECT_NEAR(column, std::round(column), 0.05) << word.text;
    EXPECT_NEAR(line, std::round(line), 0.01) << word.text;
    if (word.text == "Employee") employeeLine = static_cast<int>(std::lround(line));
    // These three words each begin the right-hand field of their line.
    if (word.text == "Position:" || word.text == "MANAGER'S" || word.text == "(John") {
      EXPECT_EQ(std::lround(column), 44) << word.text;  // column 45, counted from 1
    }
  }
  EXPECT_EQ(employeeLine, 3);
}

// The printer job and the report file are different bytes, but their PDFs must give identical
// layout text.
TEST_F(ReportPdf, ThePrinterJobMakesTheSamePdfText) {
  const Appraisal appraisal = testing::sampleAppraisal();
  const fs::path fromFile = saved(pdfOf(testing::sampleReportFile(appraisal), kA4), "file.pdf");
  const fs::path fromJob = saved(pdfOf(testing::samplePrinterJob(appraisal), kA4), "job.pdf");
  const ToolOutput fileText = runTool({"pdftotext", "-layout", fromFile.string(), "-"});
  const ToolOutput jobText = runTool({"pdftotext", "-layout", fromJob.string(), "-"});
  EXPECT_FALSE(fileText.out.empty());
  EXPECT_EQ(jobText.out, fileText.out);
}

TEST_F(ReportPdf, APageIsNotBlank) {
  const fs::path file = saved(pdfOf(testing::sampleReportFile(testing::sampleAppraisal()), kA4));
  const fs::path image = directory_.path() / "page";
  // A low-resolution grayscale render of page 1 is enough to count dark pixels.
  const ToolOutput rendered = runTool({"pdftoppm", "-r", "36", "-gray", "-singlefile", "-f", "1",
                                       "-l", "1", file.string(), image.string()});
  ASSERT_EQ(rendered.exitStatus, 0) << rendered.err;
  // A binary PGM: "P5", width, height, maximum, one byte per pixel.
  std::istringstream pgm(testing::fileBytes(image.string() + ".pgm"));
  std::string magic;
  int width = 0;
  int height = 0;
  int maximum = 0;
  pgm >> magic >> width >> height >> maximum;
  // Consumes the single whitespace byte that ends the PGM header before the pixel data.
  pgm.get();
  ASSERT_EQ(magic, "P5");
  std::string pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), '\0');
  pgm.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
  // A short read means the image was cut off, and the pixel count would be wrong.
  ASSERT_EQ(pgm.gcount(), static_cast<std::streamsize>(pixels.size()));
  std::size_t dark = 0;
  // A pixel value below 128 counts as dark.
  for (char pixel : pixels) dark += static_cast<unsigned char>(pixel) < 128;
  // Ink, but far from all of the sheet.
  EXPECT_GT(dark, pixels.size() / 100) << width << "x" << height;
  EXPECT_LT(dark, pixels.size() / 4) << width << "x" << height;
}

TEST_F(ReportPdf, EveryGlyphOfCodePage437IsDrawnAndReadsBack) {
  // Codes 32-255 in rows of 32, regular and bold.
  std::string bytes = " \r\n";
  std::string wanted;
  for (int bold = 0; bold < 2; ++bold) {
    // Each face starts with its own code. 224 codes in rows of 32 make 7 rows per face, each ended
    // by CRLF after codes 63, 95 and so on up to 255.
    bytes += bold ? "\x1bG" : "\x1bH";
    for (int code = 32; code < 256; ++code) {
      bytes += static_cast<char>(code);
      if (code % 32 == 31) bytes += "\r\n";
    }
  }
  const std::string pdf = pdfOf(bytes, kA4);
  ASSERT_FALSE(pdf.empty());
  const fs::path file = saved(pdf);
  const ToolOutput text = runTool({"pdftotext", "-layout", file.string(), "-"});
  EXPECT_EQ(firstMissingLine(linesOf(reportText(bytes)), text.out), "") << text.out;
}

TEST_F(ReportPdf, ConvertingAReportFileMakesBothCopies) {
  const std::string report = testing::sampleReportFile(testing::sampleAppraisal());
  // convertReportFile works on bytes in memory and returns both copies, or a PdfFailure.
  std::variant<ReportCopies, PdfFailure> copies = convertReportFile(report, kA4, builtModule());
  ASSERT_TRUE(std::holds_alternative<ReportCopies>(copies)) << std::get<PdfFailure>(copies).reason;
  EXPECT_EQ(std::get<ReportCopies>(copies).text, reportText(report));
  EXPECT_TRUE(std::get<ReportCopies>(copies).pdf.starts_with("%PDF-"));

  copies = convertReportFile("Dear Sir,\r\n", kA4, builtModule());
  ASSERT_TRUE(std::holds_alternative<PdfFailure>(copies));
  // A refusal reason is a fixed prefix followed by looksLikeReport's reason.
  EXPECT_EQ(std::get<PdfFailure>(copies).reason,
            "not a report written by Korvelin: it does not begin as a report does (a line of "
            "one space, then bold on)");
}

TEST_F(ReportPdf, MadeInAChildProcessItIsTheSamePdf) {
  const std::string report = testing::sampleReportFile(testing::sampleAppraisal());
  // reportPdfInChild loads the module from the given path itself. Its PDF must equal the
  // in-process PDF byte for byte, which relies on the fixed timestamp in kA4.
  std::variant<std::string, PdfFailure> apart =
      reportPdfInChild(report, kA4, KORVELIN_PDF_MODULE_FILE);
  ASSERT_TRUE(std::holds_alternative<std::string>(apart)) << std::get<PdfFailure>(apart).reason;
  EXPECT_EQ(std::get<std::string>(apart), pdfOf(report, kA4));

  // For a missing module, the reason carries the dynamic loader's message.
  apart = reportPdfInChild(report, kA4, directory_.path() / "missing.so");
  ASSERT_TRUE(std::holds_alternative<PdfFailure>(apart));
  EXPECT_NE(std::get<PdfFailure>(apart).reason.find("missing.so: cannot open shared object file"),
            std::string::npos)
      << std::get<PdfFailure>(apart).reason;
}

// A final .prn, in any case, is replaced by the copy's extension, so ".PRN" becomes ".txt" in
// lower case. Any other name just has the extension appended, even when .prn appears earlier in
// it.
TEST(ReportCopyNames, ReplaceTheReportExtension) {
  EXPECT_EQ(copyFileName("XY.prn", ".pdf"), "XY.pdf");
  EXPECT_EQ(copyFileName("XY.PRN", ".txt"), "XY.txt");
  EXPECT_EQ(copyFileName("dir/AB.prn", ".pdf"), "dir/AB.pdf");
  EXPECT_EQ(copyFileName("report", ".pdf"), "report.pdf");
  EXPECT_EQ(copyFileName("XY.prn.bak", ".pdf"), "XY.prn.bak.pdf");
}

TEST(IsoDateTime, IsLocalTimeWithItsOffset) {
  const std::time_t time = 1797153300;  // 2026-12-13 09:15:00 UTC
  const std::string text = isoDateTime(time);
  std::smatch match;
  ASSERT_TRUE(std::regex_match(
      text, match, std::regex(R"((\d{4})-(\d\d)-(\d\d)T(\d\d):(\d\d):(\d\d)([+-])(\d\d):(\d\d))")))
      << text;
  std::tm fields{};
  fields.tm_year = std::stoi(match[1]) - 1900;
  fields.tm_mon = std::stoi(match[2]) - 1;
  fields.tm_mday = std::stoi(match[3]);
  fields.tm_hour = std::stoi(match[4]);
  fields.tm_min = std::stoi(match[5]);
  fields.tm_sec = std::stoi(match[6]);
  const long offset =
      (match[7] == "-" ? -1 : 1) * (std::stol(match[8]) * 3600 + std::stol(match[9]) * 60);
  // timegm reads the local fields as if they were UTC, and subtracting the printed offset must
  // give back the original instant in any time zone. For example, 10:15 at +01:00 is 10:15 "UTC"
  // minus 3600 s, which is 09:15 UTC.
  EXPECT_EQ(timegm(&fields) - offset, time) << text;
}

}  // namespace
}  // namespace korvelin
