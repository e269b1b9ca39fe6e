#include "session/replace_question.h"

#include <string>

#include "console/line_entry.h"
#include "session/answer_rules.h"

namespace korvelin {

bool agreesToReplace(Console& console, std::string_view fileName) {
  // Asked again (the file changed while the user answered), the question
  // starts below the answer before.
  if (console.cursorColumn() != 1) console.writeLine("");
  console.writeLine("");
  console.write(std::string(fileName) + " already exists. Replace it? (Y/N)");
  console.write(" ");
  return lastLetter(enterLine(console)) == 'Y';
}

}  // namespace korvelin
