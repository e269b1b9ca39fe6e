/*
 * reportHeading takes the bytes of a report file or of a printer job and returns the company and
 * employee names, converted from code page 437 to UTF-8. reportTitle turns such a heading into the
 * PDF title. Every case runs through both byte forms of the same appraisal, so both forms must
 * give the same heading.
 */
#include "files/report_heading.h"

#include <gtest/gtest.h>

#include <string>

#include "support/sample_report.h"

namespace korvelin {
namespace {

TEST(ReportHeading, ReadsCompanyAndEmployeeFromTheFileAndThePrinterJob) {
  // The name lengths 28 and 29 fall on either side of where the name stops running up against
  // "Position: " and gets its own line. The 60-character company is broken by the printer before
  // the title. The heading must be found in each of these layouts.
  const struct {
    const char* name;
    std::string company;  // code page 437
    std::string employee;
    std::string expectedCompany;  // UTF-8
    std::string expectedEmployee;
  } cases[] = {
      {"accented name", "Acme Widgets Ltd", "Jos\x82 M\x81ller", "Acme Widgets Ltd",
       "Jos\u00e9 M\u00fcller"},
      {"a name of 28 characters meets \"Position: \"", "Acme", "Abcdefghij Klmnopqrstu Vwxyz",
       "Acme", "Abcdefghij Klmnopqrstu Vwxyz"},
      {"a name of 29 characters has the line to itself", "Acme", "Abcdefghij Klmnopqrstu Vwxyz0",
       "Acme", "Abcdefghij Klmnopqrstu Vwxyz0"},
      {"a company of 60 characters, which the printer breaks before the title",
       std::string(57, 'C') + " Co", "Ann", std::string(57, 'C') + " Co", "Ann"},
      {"an empty name", "Acme", "", "Acme", ""},
  };
  for (const auto& c : cases) {
    Appraisal appraisal = testing::sampleAppraisal();
    appraisal.companyName = c.company;
    appraisal.employeeName = c.employee;
    // The same appraisal is rendered once as a report file and once as a printer job, and each
    // form is checked.
    for (const std::string& bytes :
         {testing::sampleReportFile(appraisal), testing::samplePrinterJob(appraisal)}) {
      const ReportHeading heading = reportHeading(bytes);
      EXPECT_EQ(heading.company, c.expectedCompany) << c.name;
      EXPECT_EQ(heading.employee, c.expectedEmployee) << c.name;
    }
  }
}

// Bytes that are not a report give an empty heading, not an error.
TEST(ReportHeading, IsEmptyForBytesThatAreNoReport) {
  const ReportHeading heading = reportHeading("just some text\r\n");
  EXPECT_EQ(heading.company, "");
  EXPECT_EQ(heading.employee, "");
}

TEST(ReportHeading, TitleNamesTheEmployee) {
  EXPECT_EQ(reportTitle({"Acme", "Jos\u00e9 M\u00fcller"}),
            "Performance appraisal: Jos\u00e9 M\u00fcller");
  // With no employee name, the title is only the fixed part, with no colon.
  EXPECT_EQ(reportTitle({"Acme", ""}), "Performance appraisal");
}

}  // namespace
}  // namespace korvelin
