#pragma once
// The date stage: today's date, taken once from the console, becomes the
// appraisal's date line.

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// Sets dateLine from the console's today, once per session, so a session
// that runs past midnight keeps the date it started with.
void formatDateLine(Console& console, Appraisal& appraisal);

}  // namespace korvelin
