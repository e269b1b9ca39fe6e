/*
 * Checks printedPages, which reads a printer byte stream the way a printer does and returns pages
 * of lines. Each line is a list of runs, and each run holds a starting column, its text and
 * whether it is bold. The helper shown turns pages into strings with bold runs in braces, so a
 * case can be written as text. expectRunsInColumns checks the rules that every run must keep.
 * Later tests feed whole sample reports and printer jobs and compare the result with reportText
 * and with each other.
 */
#include "files/printed_report.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/printer.h"
#include "files/report_text.h"
#include "support/sample_report.h"

namespace korvelin {
namespace {

using Sheet = std::vector<std::string>;

// A page as text lines with bold runs in braces: "a{b}c" is a, bold b, c.
std::vector<Sheet> shown(const std::vector<PrintedPage>& pages) {
  std::vector<Sheet> sheets;
  for (const PrintedPage& page : pages) {
    Sheet sheet;
    for (const PrintedLine& line : page.lines) {
      std::string text;
      // A bold run is wrapped in braces, so "a{b}c" is plain a, bold b, plain c.
      for (const PrintedRun& run : line.runs) text += run.bold ? "{" + run.text + "}" : run.text;
      sheet.push_back(text);
    }
    sheets.push_back(sheet);
  }
  return sheets;
}

// Counts characters in UTF-8 by skipping continuation bytes, whose top two bits are 10; é is two
// bytes but counts once.
std::size_t characters(const std::string& utf8) {
  std::size_t count = 0;
  for (char byte : utf8) count += (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  return count;
}

// Runs lie side by side from column 0, never empty, and a run changes style.
void expectRunsInColumns(const std::vector<PrintedPage>& pages, const std::string& name) {
  for (const PrintedPage& page : pages) {
    for (const PrintedLine& line : page.lines) {
      std::size_t column = 0;
      for (std::size_t i = 0; i < line.runs.size(); ++i) {
        const PrintedRun& run = line.runs[i];
        // Each run must start where the one before it ended, counted in characters rather than
        // bytes.
        EXPECT_EQ(run.column, static_cast<int>(column)) << name << ": " << run.text;
        EXPECT_FALSE(run.text.empty()) << name;
        if (i > 0) {
          // Neighbouring runs must differ in boldness, so text of one style is always joined into
          // a single run.
          EXPECT_NE(run.bold, line.runs[i - 1].bold) << name << ": " << run.text;
        }
        column += characters(run.text);
      }
    }
  }
}

struct Case {
  const char* name;
  std::string bytes;
  PageShape shape;
  std::vector<Sheet> pages;
};

// The set-up codes of the two known printer types, which are put ahead of a report to check that
// they print nothing.
const std::string kEpsonSetUp = std::string(printerSetupCodes("EPSON"));
const std::string kIbmSetUp = std::string(printerSetupCodes("IBM"));

TEST(PrintedReport, ReadsTheBytesAsAPrinterDoes) {
  // A PageShape gives columns, then lines, and a zero leaves that side unlimited. So the default
  // shape never wraps and never breaks a page, {0, 2} breaks a page every two lines, and {4, 0}
  // wraps at four columns.
  const PageShape free{};
  // Worked cases. In "abc\r X" the CR returns to column 0, the space leaves a as it is, and X
  // overprints b. A tab after a, at column 1, pads to 8. A tab after 12345678, at column 8, pads
  // to 16. With 8 columns, a tab after abcdef pads to the edge, so g begins the next line.
  const std::vector<Case> cases = {
      {"CR LF lines", "AB\r\nC\r\n", free, {{"AB", "C"}}},
      {"LF alone ends a line too", "a\nb", free, {{"a", "b"}}},
      {"an empty line is kept", "a\r\n\r\nb\r\n", free, {{"a", "", "b"}}},
      {"double strike on and off, across lines",
       "\x1bGHead\r\nMore\r\n\x1bH\r\nbody\r\n",
       free,
       {{"{Head}", "{More}", "", "body"}}},
      {"double strike inside a line", "a\x1bGb\x1bHc\r\n", free, {{"a{b}c"}}},
      {"the closing form-feed line makes no page", "one\r\n\f\r\n", free, {{"one"}}},
      {"a form feed starts a new page", "p1\r\n\fp2\r\n", free, {{"p1"}, {"p2"}}},
      {"two form feeds eject an empty sheet", "a\r\n\f\f b", free, {{"a"}, {}, {" b"}}},
      {"a page is full after its lines", "1\r\n2\r\n3\r\n", {0, 2}, {{"1", "2"}, {"3"}}},
      {"a form feed after a full page ejects no empty sheet",
       "1\r\n2\r\n\f\r\n3\r\n",
       {0, 2},
       {{"1", "2"}, {"", "3"}}},
      {"a line feed past a full page begins the next",
       "1\r\n2\r\n\r\nx",
       {0, 2},
       {{"1", "2"}, {"", "x"}}},
      {"past the last column a new line begins",
       "abcdefghij\r\n",
       {4, 0},
       {{"abcd", "efgh", "ij"}}},
      {"a line exactly as wide as the paper leaves no empty line",
       "abcd\r\nx\r\n",
       {4, 0},
       {{"abcd", "x"}}},
      {"Epson set-up codes print nothing",
       kEpsonSetUp + "\r\n\x1bGAcme\r\n",
       free,
       {{"", "{Acme}"}}},
      {"IBM set-up codes print nothing; the 10 of ESC X is no line end",
       kIbmSetUp + "\r\n\x1bGAcme\r\n",
       free,
       {{"", "{Acme}"}}},
      {"an unknown printer code is skipped with its letter",
       "\x1b"
       "Ea\r\n",
       free,
       {{"a"}}},
      {"an escape at the very end", "a\x1b", free, {{"a"}}},
      {"a set-up code cut off at the end", "a\x1bX\x0a", free, {{"a"}}},
      {"code page 437 as Unicode",
       "\xcd\xba\x82\x81\xe1\x9c\x7f\r\n",
       free,
       {{"\u2550\u2551\u00e9\u00fc\u00df\u00a3\u2302"}}},
      {"CR alone overprints; a space leaves what was printed", "abc\r X\r\n", free, {{"aXc"}}},
      {"backspace steps back one column", "ab\bX\r\n", free, {{"aX"}}},
      {"a tab moves to the next multiple of eight",
       "a\tb\r\n12345678\tc\r\n",
       free,
       {{"a       b", "12345678        c"}}},
      {"a tab stops at the last column", "abcdef\tg\r\n", {8, 0}, {{"abcdef  ", "g"}}},
      {"other control codes print nothing",
       "a\x01\x07\x0e"
       "b\r\n",
       free,
       {{"ab"}}},
      {"nothing at all is one empty page", "", free, {{}}},
      {"only line feeds are one page of empty lines", "\r\n\r\n", free, {{"", ""}}},
  };
  // Every case is compared as text, and its runs are also checked against the column rules.
  for (const Case& c : cases) {
    const std::vector<PrintedPage> pages = printedPages(c.bytes, c.shape);
    EXPECT_EQ(shown(pages), c.pages) << c.name;
    expectRunsInColumns(pages, c.name);
  }
}

TEST(PrintedReport, RunsKeepTheirColumnsAfterWideCharacters) {
  // The two code page 437 bytes become two characters, four bytes in UTF-8, so the bold x lies at
  // column 2 and y at column 3.
  const std::vector<PrintedPage> pages = printedPages("\x82\xcd\x1bGx\x1bHy\r\n", PageShape{});
  ASSERT_EQ(pages.size(), 1u);
  ASSERT_EQ(pages[0].lines.size(), 1u);
  const std::vector<PrintedRun> expected = {
      {0, "\u00e9\u2550", false}, {2, "x", true}, {3, "y", false}};
  EXPECT_EQ(pages[0].lines[0].runs, expected);
}

// The lines of the report file as text: escapes out, code page 437 as UTF-8.
std::vector<std::string> reportLines(const std::string& text) {
  // Keeps only the lines ended by '\n'; anything after the last newline is dropped.
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  return lines;
}

TEST(PrintedReport, AWholeReportIsOnePageOfItsLines) {
  const Appraisal appraisal = testing::sampleAppraisal();
  const std::string bytes = testing::sampleReportFile(appraisal);
  // 80 columns by 64 lines, the shape pageLayoutFor gives for A4.
  const std::vector<PrintedPage> pages = printedPages(bytes, PageShape{80, 64});
  ASSERT_EQ(pages.size(), 1u);
  const std::vector<Sheet> sheets = shown(pages);
  // 31 + (2 + 1) + 2 + (2 + 1) + 10 lines; the form feed's line is no line.
  ASSERT_EQ(sheets[0].size(), 48u);
  // The report file's first line is a single space.
  EXPECT_EQ(sheets[0][0], " ");
  EXPECT_EQ(sheets[0][1], "{Acme Widgets Ltd - Evaluation Report - January  5, 1990}");
  EXPECT_EQ(sheets[0][2], "");
  EXPECT_TRUE(sheets[0][3].starts_with("Employee      : Jos\u00e9 M\u00fcller    "))
      << sheets[0][3];
  EXPECT_EQ(sheets[0][7], "{                Performance Areas and Evaluations}");
  EXPECT_EQ(sheets[0][26], "");  // double strike on, nothing else
  EXPECT_TRUE(sheets[0][27].starts_with("{Overall evaluation: ")) << sheets[0][27];
  EXPECT_TRUE(sheets[0][31].starts_with("\u2554\u2550\u2550\u2550\u2557 Boxed \u2551 in \u2551"))
      << sheets[0][31];
  expectRunsInColumns(pages, "whole report");
}

TEST(PrintedReport, ALongReportGoesOnToASecondPage) {
  const Appraisal appraisal = testing::sampleAppraisal(15);
  const std::string bytes = testing::sampleReportFile(appraisal);
  // 31 + 3 + 2 + 16 + 9 = 61 lines besides the form feed's: 60 on the first
  // Letter page, the last on the next.
  const std::vector<PrintedPage> pages = printedPages(bytes, PageShape{80, 60});
  // reportText turns the same bytes into the report's lines as plain text, which the pages must
  // reproduce once bold marks are taken out.
  const std::vector<std::string> text = reportLines(reportText(bytes));
  ASSERT_EQ(text.size(), 61u);
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].lines.size(), 60u);
  ASSERT_EQ(pages[1].lines.size(), 1u);
  // Joins the lines of both pages and strips the braces, so that boldness does not affect the
  // comparison.
  std::vector<std::string> both;
  for (const Sheet& sheet : shown(pages)) {
    for (std::string line : sheet) {
      std::erase(line, '{');
      std::erase(line, '}');
      both.push_back(line);
    }
  }
  EXPECT_EQ(both, text);
  // The last line, the one carried over to the second page, starts the closing line of the sample.
  EXPECT_EQ(text.back().substr(0, 13), "(Mary Jones, ");
}

TEST(PrintedReport, ThePrinterJobPrintsTheSameLinesAsTheFile) {
  // The sample's lines all fit in 80 columns, so the printer breaks none.
  const Appraisal appraisal = testing::sampleAppraisal();
  // The A4 shape: 80 columns by 64 lines.
  const PageShape a4{80, 64};
  const std::vector<Sheet> file = shown(printedPages(testing::sampleReportFile(appraisal), a4));
  const std::vector<Sheet> job = shown(printedPages(testing::samplePrinterJob(appraisal), a4));
  ASSERT_EQ(file.size(), 1u);
  ASSERT_EQ(job.size(), 1u);
  ASSERT_EQ(job[0].size(), file[0].size());
  EXPECT_EQ(job[0][0], "");  // the printer's first line is empty, the file's one space
  // From the second line on, the printer job and the report file print the same lines.
  for (std::size_t i = 1; i < file[0].size(); ++i) EXPECT_EQ(job[0][i], file[0][i]) << "line " << i;
}

}  // namespace
}  // namespace korvelin
