#pragma once
// A report's bytes read the way a line printer reads them: the lines and
// columns it would print, the characters as Unicode, bold where double-strike
// is on, and a new page at a form feed or where the text runs past the page.
// Both the report file and the printer's job (set-up codes first) read this
// way, so every copy of a report made from its bytes shows the same page.

#include <string>
#include <string_view>
#include <vector>

namespace korvelin {

// Characters printed side by side in one style. `text` is UTF-8; each of its
// characters takes one column, so the run spans `column` up to `column` plus
// its number of characters.
struct PrintedRun {
  int column = 0;  // counted from 0
  std::string text;
  bool bold = false;
  friend bool operator==(const PrintedRun&, const PrintedRun&) = default;
};

// One printed line, its runs from column 0 on without gaps. A line the paper
// only moved past has no runs.
struct PrintedLine {
  std::vector<PrintedRun> runs;
  friend bool operator==(const PrintedLine&, const PrintedLine&) = default;
};

// The lines of one sheet from the top, up to the last line the paper moved
// past or printed on.
struct PrintedPage {
  std::vector<PrintedLine> lines;
  friend bool operator==(const PrintedPage&, const PrintedPage&) = default;
};

// How much the paper takes; 0 means no limit, for a copy that is not paged.
struct PageShape {
  int columns = 0;  // a character past the last column goes to a new line
  int lines = 0;    // a line past the last goes to a new page
};

// The pages `bytes` print as. The bytes are code page 437; what they mean:
// - CR returns to column 0; LF ends the line (and returns to column 0);
//   FF ends the page.
// - ESC G and ESC H turn double-strike (bold) on and off; it stays on across
//   lines and pages until turned off.
// - The printer set-up commands are read with their parameters and print
//   nothing: ESC M, ESC x n, ESC k n, ESC l n, ESC Q n, ESC I n, ESC :,
//   ESC X n n (a parameter byte is never a line end). Any other ESC c is
//   skipped as the two bytes.
// - Backspace steps one column back; a tab moves to the next multiple of 8.
//   Other control codes print nothing.
// - Codes 32-255 print their code page 437 glyph (127 is the house). A
//   character printed over another (after a CR or backspace) replaces it,
//   except a space, which leaves the earlier character standing.
// A page that nothing was printed on after the last form feed (the report's
// closing line) is not a page. The result holds at least one page, an empty
// one for bytes that print nothing.
std::vector<PrintedPage> printedPages(std::string_view bytes, PageShape shape);

}  // namespace korvelin
