/*
 * Tests looksLikeReport, which takes the whole bytes of a file and returns a ReportCheck: isReport
 * says whether the bytes have the shape of a report written by this program, and reason says why
 * not. Sample reports come from the test support's builders. Each refusal case breaks one rule of
 * that shape, and the reason must name that rule.
 */
#include "files/report_check.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sample_report.h"

namespace korvelin {
namespace {

TEST(ReportCheck, TakesReportsThisProgramWrote) {
  // Both a one-line and a fifteen-line strength section must pass, so the check does not depend on
  // the report's length.
  for (int strengthLines : {1, 15}) {
    const ReportCheck check =
        looksLikeReport(testing::sampleReportFile(testing::sampleAppraisal(strengthLines)));
    EXPECT_TRUE(check.isReport) << check.reason;
  }
  // A tab in a field is typed text, not a printer code.
  Appraisal withTab = testing::sampleAppraisal();
  withTab.jobTitle = "Clerk\tII";
  EXPECT_TRUE(looksLikeReport(testing::sampleReportFile(withTab)).isReport);
}

TEST(ReportCheck, RefusesOtherFilesSayingWhy) {
  const std::string report = testing::sampleReportFile(testing::sampleAppraisal());
  const std::string body = report.substr(0, report.size() - 3);  // without "\f\r\n"
  // Each case names the input, holds its bytes and gives a part of the expected reason.
  const struct {
    const char* name;
    std::string bytes;
    const char* reason;  // a part of the reason
  } cases[] = {
      {"empty", "", "empty"},
      {"too large", report + std::string(kLargestReportFile, 'x'), "more than any report"},
      {"another text file", "Dear Sir,\r\n\f\r\n", "does not begin as a report does"},
      {"the printer's job", testing::samplePrinterJob(testing::sampleAppraisal()),
       "does not begin as a report does"},
      {"no form feed at the end", body, "does not end as a report does"},
      {"LF line ends", " \n\x1bGAcme\n\f\n", "does not begin"},
      {"a line feed alone inside", body.substr(0, 20) + "\n" + body.substr(20) + "\f\r\n",
       "a line feed without a carriage return on line 2"},
      {"a carriage return alone inside", body.substr(0, 20) + "\r" + body.substr(20) + "\f\r\n",
       "a carriage return without a line feed on line 2"},
      {"another printer code", body + "\x1b@\r\n\f\r\n", "a printer code other than bold"},
      {"a form feed before the end", body + "\f\r\nmore\r\n\f\r\n",
       "a form feed before the last line"},
      {"a control code", body + "bell\a\r\n\f\r\n", "the control code 7"},
      {"a NUL byte", body + std::string(1, '\0') + "\r\n\f\r\n", "the control code 0"},
  };
  // Every case must be refused, and its reason must contain the given part. Only a part is
  // matched, so the wording around it may vary.
  for (const auto& c : cases) {
    const ReportCheck check = looksLikeReport(c.bytes);
    EXPECT_FALSE(check.isReport) << c.name;
    // On a mismatch, the message shows the case and the full reason that was returned.
    EXPECT_NE(check.reason.find(c.reason), std::string::npos) << c.name << ": " << check.reason;
  }
}

}  // namespace
}  // namespace korvelin
