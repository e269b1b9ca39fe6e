#pragma once
// Who a report is about and whose it is, read back from the report's own
// bytes, for the PDF's title and author. Read from the bytes, so that a
// report file written earlier gives the same as one just made.

#include <string>
#include <string_view>

namespace korvelin {

struct ReportHeading {
  std::string company;   // UTF-8; empty when the report does not show it
  std::string employee;  // UTF-8; empty when the report does not show it
};

// The company of the heading line ("<company> - Evaluation Report -
// <date>") and the employee of the "Employee      : " line, as the report
// file or the printer's job holds them (code page 437), spaces after them
// left out. The employee's name ends where "Position: " begins in column 45
// when it does; a longer name fills the line. Where the printer broke the
// heading line before " - Evaluation Report - ", the company is the line
// before it.
ReportHeading reportHeading(std::string_view reportBytes);

// The PDF's title: "Performance appraisal: <employee>", or without the
// colon and name when the employee is not known.
std::string reportTitle(const ReportHeading& heading);

}  // namespace korvelin
