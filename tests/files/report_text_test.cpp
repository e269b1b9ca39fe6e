/*
 * Tests reportText, which turns the report file's bytes into UTF-8 text the way a printer reads
 * them. It drops escape codes and form feeds, turns CR LF into LF and expands tabs to the next
 * multiple of 8. It never breaks long lines, and it gives a last line without an end one LF.
 */
#include "files/report_text.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sample_report.h"

namespace korvelin {
namespace {

TEST(ReportText, IsTheReportInUtf8WithLineFeedsAndNoPrinterCodes) {
  const std::string bytes = testing::sampleReportFile(testing::sampleAppraisal());
  const std::string text = reportText(bytes);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_EQ(text.find('\f'), std::string::npos);
  // The sample report's line count, once form feeds and escape-only lines are read.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 48);
  EXPECT_TRUE(
      text.starts_with(" \nAcme Widgets Ltd - Evaluation Report - January  5, 1990\n\n"
                       "Employee      : Jos\u00e9 M\u00fcller" +
                       std::string(17, ' ') + "Position: Senior Clerk\n"))
      << text.substr(0, 200);
  EXPECT_NE(text.find("\n\u2554\u2550\u2550\u2550\u2557 Boxed \u2551 in \u2551 "),
            std::string::npos);
  // The comment lines keep their width, trailing spaces and all.
  EXPECT_NE(text.find("\nKnows every customer." + std::string(48, ' ') + "\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\n(Mary Jones, Director)" + std::string(22, ' ') + "(John Smith)\n"))
      << text.substr(text.size() - 100);
}

TEST(ReportText, ReadsTheBytesAsThePrinterDoes) {
  const struct {
    const char* name;
    std::string bytes;
    std::string text;
  } cases[] = {
      {"escapes left out, line ends as LF", " \r\n\x1bGBold\r\n\x1bH\r\nplain\r\n\f\r\n",
       " \nBold\n\nplain\n"},
      {"a form feed inside joins the pages", "a\r\n\fb\r\n", "a\nb\n"},
      {"no line is broken for length", std::string(100, 'x') + "\r\n",
       std::string(100, 'x') + "\n"},
      {"a tab is the spaces it prints as", "a\tb\r\n", "a       b\n"},
      {"a last line without a line end ends with one", "a\r\nb", "a\nb\n"},
      {"no bytes, no text", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(reportText(c.bytes), c.text) << c.name;
}

}  // namespace
}  // namespace korvelin
