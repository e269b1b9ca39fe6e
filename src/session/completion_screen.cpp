/*
 * Shows in a box that the named employee's evaluation is complete, then asks on row 9 whether
 * another person follows and reads the answer at column 44.
 */
#include "session/completion_screen.h"

#include <string>

#include "console/furniture.h"
#include "console/line_entry.h"
#include "console/palette.h"
#include "session/answer_rules.h"

namespace korvelin {

bool askReviewAnother(Console& console, Appraisal& appraisal) {
  console.setColor(kText);
  drawScreenBox(console, 5, 6);
  console.moveCursor(7, 5);
  console.write("The evaluation of ");
  console.write(appraisal.employeeName);
  console.writeLine(" has been completed.");
  console.moveCursor(9, 5);
  console.writeLine("Do you want to review another person? ");
  console.moveCursor(9, 44);
  // Only an answer that wholeAnswer reduces to exactly "Y" continues; anything else, the empty
  // answer included, ends.
  return wholeAnswer(enterLine(console)) == "Y";
}

}  // namespace korvelin
