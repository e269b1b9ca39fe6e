#pragma once
// The area evaluation pass: the evaluation header screen, then each of the
// sixteen areas introduced by its description and rated E, V, G, F or U.

#include <functional>

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// Draws the evaluation header (rows 1-13) and rates areas 1 to 16 in order;
// an area is shown again until it gets a valid rating, and area 6 also asks
// for absences and times late. Returns when all sixteen are rated.
// FileFailure (DescriptionFile) when a description cannot be read.
// Starting at `firstArea` goes on with an appraisal whose earlier areas are
// rated; `areaRated` is told each area number as its rating is stored.
void evaluateAreas(Console& console, Appraisal& appraisal, int firstArea = 1,
                   const std::function<void(int)>& areaRated = {});

// Asks the number of absences and of times late (row 15) until each is a
// whole count that fits the record, and stores both.
void askAttendance(Console& console, Appraisal& appraisal);

// Asks one rating at row 22. A valid letter shows its label for a second,
// blanks rows 15-22 and is returned; anything else shows the invalid-entry
// message and gives nullptr. Stores nothing itself; `chosen` is told a valid
// rating at once, before its label's pause, so it can be kept right away.
const Rating* askRating(Console& console, const std::function<void(const Rating&)>& chosen = {});

}  // namespace korvelin
