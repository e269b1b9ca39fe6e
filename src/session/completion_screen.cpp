#include "session/completion_screen.h"

#include <cctype>
#include <string>

#include "console/furniture.h"
#include "console/line_entry.h"

namespace korvelin {

bool askReviewAnother(Console& console, Appraisal& appraisal) {
  console.setColor(10, 0);
  drawScreenBox(console, 5, 6);
  console.moveCursor(7, 5);
  console.write("The evaluation of ");
  console.write(appraisal.employeeName);
  console.writeLine(" has been completed.");
  console.moveCursor(9, 5);
  console.writeLine("Do you want to review another person? ");
  console.moveCursor(9, 44);
  std::string answer = enterLine(console);
  for (char& c : answer) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return answer == "Y";
}

}  // namespace korvelin
