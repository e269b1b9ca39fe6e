/*
 * Stores today's console date, as dateLineFor formats it, in the appraisal.
 */
#include "session/date_line_stage.h"

#include "files/date_line.h"

namespace korvelin {

void formatDateLine(Console& console, Appraisal& appraisal) {
  appraisal.dateLine = dateLineFor(console.todayDate());
}

}  // namespace korvelin
