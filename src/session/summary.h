#pragma once
// The summary of all sixteen ratings, and the re-rating of any area from it.

#include <functional>

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// Shows the summary screen (ratings, counts, overall evaluation) of a record
// whose areas are all rated and whose total is computed, then lets the user
// re-rate areas until answering N or choosing field 0. `rerated` is told
// after each re-rating.
void reviewSummary(Console& console, Appraisal& appraisal,
                   const std::function<void()>& rerated = {});

// Re-rates area `area` (1-16): its description again, then ratings until a
// valid one; stores it, recomputes the total and updates the summary screen.
// `rerated` is told as soon as the new rating is stored.
void rerateArea(Console& console, Appraisal& appraisal, int area,
                const std::function<void()>& rerated = {});

}  // namespace korvelin
