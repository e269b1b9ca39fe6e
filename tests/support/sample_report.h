#pragma once
// A whole appraisal and its report file's bytes, for the tests of the
// report's copies (text, PDF): an accented name and box-drawing characters
// of code page 437, as a user may type them.

#include <string>

#include "record/appraisal.h"

namespace korvelin::testing {

// "Jos\x82 M\x81ller" (José Müller) of "Acme Widgets Ltd", all sixteen areas
// rated; the improvement comments hold a line of cp437 205 and 186 (═ and
// ║). `strengthLines` lines of strengths (1-15; the cursor ended on the
// last): 15 make a report too long for one page.
Appraisal sampleAppraisal(int strengthLines = 2);

// The report file's bytes of the appraisal, as writeReport makes them.
std::string sampleReportFile(const Appraisal& appraisal);

// The printer's job for it: the Epson set-up codes, then the report with an
// empty first line and lines broken at 80 columns.
std::string samplePrinterJob(const Appraisal& appraisal);

}  // namespace korvelin::testing
