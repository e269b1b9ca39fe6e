#pragma once
// The last screen of an appraisal: another person, or the end.

#include "console/console.h"
#include "record/appraisal.h"

namespace korvelin {

// Says the employee's evaluation is complete and asks whether another person
// is to be reviewed. True only for an answer that is "Y" once made upper
// case; a whole word, a trailing space or the empty answer gives false.
bool askReviewAnother(Console& console, Appraisal& appraisal);

}  // namespace korvelin
