/*
 * Overwrites row 15 from column 1 with kSpaces79, then writes the rating reminder from column 20.
 */
#include "session/rating_legend.h"

#include "console/furniture.h"

namespace korvelin {

void showRatingLegend(Console& console) {
  console.moveCursor(15, 1);
  console.writeLine(kSpaces79);
  console.moveCursor(15, 20);
  console.writeLine("E=EXC, V=VERY GOOD, G=GOOD, F=FAIR, U=UNACCEPTABLE");
}

}  // namespace korvelin
