#pragma once
// Where the report's lines stand on a sheet of A4 or Letter: 80 columns of a
// 10-point monospace font (12 characters to the inch, as the printer is set
// up for) centred between the side margins, six lines to the inch between
// half-inch top and bottom margins.

#include "files/paper_size.h"
#include "files/printed_report.h"

namespace korvelin {

inline constexpr int kPrintedColumns = 80;
inline constexpr double kFontPoints = 10.0;
inline constexpr double kLinePitchPoints = 12.0;
inline constexpr double kTopAndBottomMarginPoints = 36.0;
// The advance of a DejaVu Sans Mono character, in ems (1233 of 2048 units).
inline constexpr double kMonospaceAdvanceEms = 1233.0 / 2048.0;

struct PageLayout {
  PaperSize paper;
  double fontPoints;
  double linePitch;      // from one baseline to the next
  double left;           // where column 0 begins
  double firstBaseline;  // the first line's baseline, from the top of the sheet
  PageShape shape;       // 80 columns and the lines that fit
};

// The layout of the report on `paper`: 64 lines on A4, 60 on Letter.
constexpr PageLayout pageLayoutFor(PaperSize paper) {
  const double textWidth = kPrintedColumns * kFontPoints * kMonospaceAdvanceEms;
  const double usableHeight = paper.height - 2 * kTopAndBottomMarginPoints;
  return PageLayout{
      paper,
      kFontPoints,
      kLinePitchPoints,
      (paper.width - textWidth) / 2,
      // The cell of a line is its pitch high; the baseline sits at 4/5 of it.
      kTopAndBottomMarginPoints + 0.8 * kLinePitchPoints,
      PageShape{kPrintedColumns, static_cast<int>(usableHeight / kLinePitchPoints)},
  };
}

}  // namespace korvelin
