#pragma once
// The last step of an appraisal before the completion screen: the report
// goes to the file only, or to the file and then the printer.

#include <functional>

#include "console/console.h"
#include "record/appraisal.h"
#include "session/initials_prompt.h"
#include "session/report_saving.h"

namespace korvelin {

// Shows the output choice screen and reads the answer: one whose last
// character is "P" or "p" prints the report (after saving it), anything else
// saves it to the file only. `reportWritten` is told as soon as the report
// file is saved, before its copies that could not be written are told
// (tellCopiesNotWritten) and before any printing; `failureNote` gives a line
// for below a report that could not be saved (see writeReportFile).
void chooseOutput(Console& console, Appraisal& appraisal,
                  const std::function<void()>& reportWritten = {},
                  const ReportFailureNote& failureNote = {});

// Saves the report file, asks for the printer to be made ready, waits for a
// key and prints the report (printSavedReport). Copies of the report that
// could not be written are told before the printer is asked for.
void printReport(Console& console, Appraisal& appraisal,
                 const std::function<void()>& reportWritten = {},
                 const ReportFailureNote& failureNote = {});

// Prints the report saved as `saved` in the form its queue takes
// (printReportJob): the set-up codes and the report broken at 80 columns to
// a queue that passes bytes to the printer, the report's PDF to a queue with
// a driver. A printing failure is shown with its reason (for a queue with a
// driver and no PDF, why the PDF could not be made) and the saved file's
// name, and the session goes on after a key. While CUPS is asked and lp
// runs, F2 and the signals end the program as they do anywhere; the job,
// whose file is already saved, is left to run.
void printSavedReport(Console& console, const Appraisal& appraisal, const SavedReport& saved);

}  // namespace korvelin
