#include "files/report.h"

#include <algorithm>
#include <initializer_list>

namespace korvelin {

void ReportSink::put(std::string_view piece) {
  // A piece that does not fit in the rest of the printer line starts a new
  // one. (A piece over 255 characters always would, as no line is that wide.)
  if (width_ > 0 && column_ > 0 && piece.size() > static_cast<std::size_t>(width_ - column_)) {
    lineEnd();
  }
  for (char byte : piece) putByte(byte);
}

void ReportSink::putByte(char byte) {
  bytes_.push_back(byte);
  const auto code = static_cast<unsigned char>(byte);
  if (code >= 32) {
    ++column_;
    // No printed line holds more than the width: the line ends right here,
    // even when the report line's own line end follows at once.
    if (width_ > 0 && column_ == width_) lineEnd();
  } else if (code == '\r') {
    column_ = 0;
  } else if (code == '\b') {
    column_ = std::max(0, column_ - 1);
  }
}

void ReportSink::lineEnd() {
  bytes_ += kLineEnd;
  column_ = 0;
}

void columnTab(ReportSink& sink, int column) {
  const int before = column - 1;
  if (sink.column() > before) sink.lineEnd();
  if (sink.column() < before) {
    sink.put(std::string(static_cast<std::size_t>(before - sink.column()), ' '));
  }
}

namespace {

// The escape bytes go out one at a time: to the printer each is a piece of
// its own, and the letter after ESC takes a column.
void putEscape(ReportSink& sink, std::string_view escape) {
  for (char byte : escape) sink.put(std::string_view(&byte, 1));
}

void putAll(ReportSink& sink, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) sink.put(piece);
}

void line(ReportSink& sink, std::initializer_list<std::string_view> pieces) {
  putAll(sink, pieces);
  sink.lineEnd();
}

// "caption value" on the left, then the right half from column 45.
void twoColumnLine(ReportSink& sink, std::string_view leftCaption, std::string_view leftValue,
                   std::string_view rightCaption, std::string_view rightValue) {
  sink.put(leftCaption);
  sink.put(leftValue);
  columnTab(sink, kRightHalfColumn);
  sink.put(rightCaption);
  sink.put(rightValue);
  sink.lineEnd();
}

void rightHalfLine(ReportSink& sink, std::string_view text) {
  columnTab(sink, kRightHalfColumn);
  sink.put(text);
  sink.lineEnd();
}

// Lines 1 to count + 1 of the list: the editor's count is the line its
// cursor stood on, so the line below it is written too. The list's slots
// bound the range whatever the count says.
void commentLines(ReportSink& sink, const CommentList& comments) {
  const int lastSlot = static_cast<int>(comments.lines.size()) - 1;
  const int last = std::clamp(comments.count + 1, 1, lastSlot);
  putEscape(sink, kDoubleStrikeOff);
  for (int slot = 1; slot <= last; ++slot) {
    line(sink, {comments.lines[static_cast<std::size_t>(slot)]});
  }
}

constexpr std::string_view kUnderscores32 = "________________________________";
constexpr std::string_view kUnderscores37 = "_____________________________________";

}  // namespace

void writeReport(const Appraisal& appraisal, ReportSink& sink, std::string_view firstLine) {
  line(sink, {firstLine});
  putEscape(sink, kDoubleStrikeOn);
  line(sink, {appraisal.companyName, " - Evaluation Report - ", appraisal.dateLine});
  putEscape(sink, kDoubleStrikeOff);
  sink.lineEnd();

  twoColumnLine(sink, "Employee      : ", appraisal.employeeName, "Position: ", appraisal.jobTitle);
  twoColumnLine(sink, "Soc. Sec. #   : ", appraisal.socialSecurityNumber,
                "Depart  : ", appraisal.department);
  twoColumnLine(sink, "Date of Hire  : ", appraisal.dateHired, "Manager : ", appraisal.manager);
  sink.lineEnd();

  putEscape(sink, kDoubleStrikeOn);
  line(sink, {"                Performance Areas and Evaluations"});
  putEscape(sink, kDoubleStrikeOff);
  sink.lineEnd();
  for (const PerformanceArea& area : kPerformanceAreas) {
    line(sink, {area.reportLabel, appraisal.areaRating[static_cast<std::size_t>(area.number - 1)]});
  }
  const std::string absences = integerText(appraisal.absences);
  const std::string timesLate = integerText(appraisal.timesLate);
  line(sink, {"No. Absences during past year: ", absences, "    No. times late:  ", timesLate});

  putEscape(sink, kDoubleStrikeOn);
  sink.lineEnd();
  line(sink, {"Overall evaluation: ", appraisal.overallEvaluation});
  sink.lineEnd();
  line(sink, {"AREAS NEEDING IMPROVEMENT:"});
  sink.lineEnd();
  commentLines(sink, appraisal.improvementComments);

  putEscape(sink, kDoubleStrikeOn);
  line(sink, {"COMMENTS REGARDING STRENGTHS: "});
  sink.lineEnd();
  commentLines(sink, appraisal.strengthComments);

  rightHalfLine(sink, kUnderscores32);
  rightHalfLine(sink, "EMPLOYEE'S SIGNATURE/Date");
  rightHalfLine(sink, "(Acknowledges appraisal has been");
  rightHalfLine(sink, " discussed with me.)");
  sink.lineEnd();
  sink.lineEnd();
  sink.put(kUnderscores37);
  rightHalfLine(sink, kUnderscores32);
  sink.put("REVIEWER'S SIGNATURE/Date            ");
  rightHalfLine(sink, "MANAGER'S SIGNATURE/Date");
  putAll(sink, {"(", appraisal.reviewer, ", ", appraisal.reviewerTitle, ")"});
  columnTab(sink, kRightHalfColumn);
  line(sink, {"(", appraisal.manager, ")"});
  line(sink, {"\f"});
}

}  // namespace korvelin
