#pragma once
// The appraisal report: one layout written to a sink that is either the
// report file (no line width) or the printer (80 columns). The report is
// built as bytes in memory; writing them out is someone else's job.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/integer_text.h"
#include "record/appraisal.h"

namespace korvelin {

// Bold printing on and off on the supported printers (ESC G, ESC H). They
// travel in the file too, so the file prints the same as the printout.
inline constexpr std::string_view kDoubleStrikeOn = "\x1bG";
inline constexpr std::string_view kDoubleStrikeOff = "\x1bH";
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr int kPrinterWidth = 80;
// The column where the right half of the two-column report lines begins.
inline constexpr int kRightHalfColumn = 45;

// Where the report goes, as bytes, with the column count both destinations
// keep: characters of code 32 and above written since the last line end.
class ReportSink {
 public:
  // The report file: no line is ever broken for its length.
  static ReportSink file() { return ReportSink(0); }
  // The printer: 80 columns; a piece that does not fit in the rest of the
  // line starts a new one, and a line that reaches column 80 ends there.
  static ReportSink printer() { return ReportSink(kPrinterWidth); }

  // Sends one piece of text: a literal, a field's value, an integer's text
  // form or a single escape byte. The printer's breaking rules look at whole
  // pieces, so callers must not glue pieces together.
  void put(std::string_view piece);
  // Ends the report line (CR LF).
  void lineEnd();

  int column() const { return column_; }
  int width() const { return width_; }
  const std::string& bytes() const { return bytes_; }

 private:
  explicit ReportSink(int width) : width_(width) {}
  void putByte(char byte);

  int width_;  // 0: no width
  int column_ = 0;
  std::string bytes_;
};

// Moves the sink so that the next character lands in `column`: spaces up to
// it, or, when the line is already past it, a line end and then the spaces.
void columnTab(ReportSink& sink, int column);

// Writes the whole report to the sink, beginning with `firstLine` (" " for
// the file, empty for the printer) and ending with the form-feed line.
// Reads the appraisal, changes nothing.
void writeReport(const Appraisal& appraisal, ReportSink& sink, std::string_view firstLine);

}  // namespace korvelin
