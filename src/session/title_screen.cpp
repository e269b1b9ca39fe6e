/*
 * Draws the introduction screen from a fixed table of positioned lines inside a box, then blocks
 * until one key is pressed. The colour goes back to kText before returning, so whatever is drawn
 * next starts in the usual colours.
 */
#include "session/title_screen.h"

#include <array>
#include <string_view>

#include "console/furniture.h"
#include "console/palette.h"

namespace korvelin {

namespace {

struct TitleLine {
  int row;
  int column;
  std::string_view text;
};

inline constexpr std::array<TitleLine, 10> kTitleLines{{
    {3, 23, "The Korvelin"},
    {5, 5, "The Korvelin has been designed to assist managers"},
    {6, 5, "in preparing performance appraisals.  An appraisal consists of several"},
    {7, 5, "sections including:"},
    {9, 5, "     (1) Vital Statistics - Name etc."},
    {11, 5, "     (2) Performance Dimensions - Evaluations of specific areas."},
    {13, 5, "     (3) Comments pertaining to Areas Needing Improvement."},
    {15, 5, "     (4) Comments regarding Strengths."},
    {17, 5, "     (5) The overall appraisal evaluation."},
    {19, 5, "Korvelin - performance appraisals at the keyboard"},
}};

}  // namespace

void showTitleScreen(Console& console) {
  drawScreenBox(console, 1, 21);
  console.setColor(kText);
  // Each line is placed by moving the cursor before it is written, so the line end of the previous
  // writeLine never decides where the next text starts.
  for (const TitleLine& line : kTitleLines) {
    console.moveCursor(line.row, line.column);
    console.writeLine(line.text);
  }
  console.moveCursor(21, 40);
  console.setColor(kBlinkingLightBlue);
  console.writeLine(" Please press any key to continue.");
  // The key is taken and discarded, and the blinking colour stays set for the whole wait.
  console.waitKey();
  console.setColor(kText);
}

}  // namespace korvelin
