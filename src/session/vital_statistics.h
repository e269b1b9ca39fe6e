#pragma once
// The eight vital statistics of the employee: typed into red input bars and
// corrected until the user is satisfied.

#include <functional>

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// Clears the screen, draws the boxed heading (company, " - Vital
// Statistics - ", date line, centred) and asks the eight fields in order,
// each in a 35-cell white-on-red bar at column 40 of row 2k + 2. Each answer
// is stored exactly as typed; the cursor is shown from the first field on.
// Fields before `firstField` are not asked: the record's text is shown in
// their bars as it was typed (an appraisal that goes on). `fieldEntered` is
// told each field number as its answer is stored.
void enterVitalStatistics(Console& console, Appraisal& appraisal, int firstField = 1,
                          const std::function<void(int)>& fieldEntered = {});

// On the screen left by enterVitalStatistics, asks on row 22 whether a field
// is to be changed until the last character of the answer is N or n; for Y
// or y asks which field and retypes it in its bar. Only "1" to "8" exactly
// select a field; any other field number beeps and changes nothing.
// `corrected` is told after each field retyped.
void correctVitalStatistics(Console& console, Appraisal& appraisal,
                            const std::function<void()>& corrected = {});

}  // namespace korvelin
