/*
 * Builds one fully filled appraisal for the report tests and turns it into report-file bytes or a
 * printer job, using the program's own writeReport. The two output functions differ only in the
 * sink they pass, the string given to writeReport and, for the printer, the set-up codes placed
 * before the report.
 */
#include "support/sample_report.h"

#include "files/printer.h"
#include "files/report.h"

namespace korvelin::testing {

namespace {

// Comment lines are kept at a fixed width of 69: shorter text is padded with spaces, and longer
// text is cut off.
std::string padded(std::string text) {
  text.resize(69, ' ');
  return text;
}

void fillComments(CommentList& comments, int lines, const std::string& first) {
  // Slots 1 to 15 are blanked first, so every slot after the last filled line holds 69 spaces.
  // Slot 0 is never written.
  for (std::size_t slot = 1; slot <= 15; ++slot) comments.lines[slot] = std::string(69, ' ');
  for (int line = 1; line <= lines; ++line) {
    comments.lines[static_cast<std::size_t>(line)] =
        padded(line == 1 ? first : "Comment line " + std::to_string(line) + " of " + first);
  }
  comments.count = static_cast<std::int16_t>(lines);
}

}  // namespace

Appraisal sampleAppraisal(int strengthLines) {
  Appraisal a;
  a.companyName = "Acme Widgets Ltd";
  a.dateLine = "January  5, 1990";
  a.printerType = "EPSON";
  a.employeeName = "Jos\x82 M\x81ller";
  a.jobTitle = "Senior Clerk";
  a.dateHired = "03/15/1985";
  a.socialSecurityNumber = "123-45-6789";
  a.department = "Accounts";
  a.manager = "John Smith";
  a.reviewer = "Mary Jones";
  a.reviewerTitle = "Director";
  const char* letters = "EVGFUEEVVGGEEVGE";
  for (int area = 1; area <= kAreaCount; ++area) {
    // Each area, counted from 1, is rated by its own letter of the string, passed as a
    // one-character view.
    rateArea(a, area, *ratingFor({&letters[area - 1], 1}));
  }
  a.absences = 3;
  a.timesLate = 0;
  // The total has to be computed first, because the overall evaluation is read from totalScore.
  computeTotal(a);
  a.overallEvaluation = std::string(overallEvaluationFor(a.totalScore));
  fillComments(a.improvementComments, 2, "\xc9\xcd\xcd\xcd\xbb Boxed \xba in \xba");
  fillComments(a.strengthComments, strengthLines, "Knows every customer.");
  return a;
}

std::string sampleReportFile(const Appraisal& appraisal) {
  ReportSink sink = ReportSink::file();
  writeReport(appraisal, sink, " ");
  return sink.bytes();
}

std::string samplePrinterJob(const Appraisal& appraisal) {
  ReportSink sink = ReportSink::printer();
  writeReport(appraisal, sink, "");
  return std::string(printerSetupCodes(appraisal.printerType)) + sink.bytes();
}

}  // namespace korvelin::testing
