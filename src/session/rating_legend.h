#pragma once
// The reminder of the five ratings that stands below the evaluation header.

#include "console/console.h"

namespace korvelin {

// Row 15: the one-line reminder of the five ratings.
void showRatingLegend(Console& console);

}  // namespace korvelin
