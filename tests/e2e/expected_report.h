#pragma once
// The report as the end-to-end tests expect it, put together line by line
// from the report's layout rules, independently of the program's own report
// code.

#include <string>
#include <vector>

#include "e2e/appraisal_steps.h"

namespace korvelin::e2e {

struct ReportContent {
  std::string companyName;
  std::string dateLine;
  VitalStatistics vitals;
  std::string ratingLetters;  // one of EVGFU per area, area 1 first
  int absences = 0;
  int timesLate = 0;
  std::string overallEvaluation;
  // The comment lines the report holds for each section: lines 1 to the
  // section's count + 1, as typed (padding to 69 characters is added here).
  std::vector<std::string> improvementLines;
  std::vector<std::string> strengthLines;
};

// The report's lines without their CR LF ends. `firstLine` is " " for the
// file and empty for the printer.
std::vector<std::string> expectedReportLines(const ReportContent& content,
                                             const std::string& firstLine);

// The lines joined, each ended by CR LF.
std::string joinedWithCrLf(const std::vector<std::string>& lines);

// Columns a printer line takes: characters of code 32 and above.
int printedColumns(const std::string& line);

}  // namespace korvelin::e2e
