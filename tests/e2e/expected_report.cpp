/*
 * Builds the expected report line by line from a ReportContent: the heading, the vital statistics
 * in two columns, one captioned line per area with its rating's short label, the absences and
 * lateness, the overall evaluation, both comment sections, the signature blocks and a closing form
 * feed. joinedWithCrLf turns those lines into the bytes a report file holds, and printedColumns
 * measures how wide a line prints by skipping control bytes.
 */
#include "e2e/expected_report.h"

#include <array>
#include <stdexcept>
#include <string_view>

namespace korvelin::e2e {

namespace {

// The report's caption for each area, 57 characters each, in area order.
constexpr std::array<std::string_view, 16> kReportLabels{
    "KNOWLEDGE of own job and ability to backup others ...... ",
    "QUALITY and accuracy of performance .................... ",
    "QUANTITY  - Employee's ability to meet objective ....... ",
    "DEPENDABILITY and general sense of responsibility ...... ",
    "COMMUNICATION skills, oral & written ................ .. ",
    "ATTENDANCE - Consult records - Lateness - Absences ..... ",
    "EDUCATION, background, special skills and training ..... ",
    "COOPERATION with associates and management ............. ",
    "DECISION MAKING - Working with minimum supervision ......",
    "INNOVATION and ability to adjust to new systems ........ ",
    "LEADERSHIP qualities and patience ...................... ",
    "PLANNING and ability to manage responsibilities ........ ",
    "ATTITUDE towards job, associates, guests & management .. ",
    "PHYSICAL condition and endurance under pressure ........ ",
    "APPEARANCE - Overall image and self conduct ............ ",
    "HOUSEKEEPING and ability to keep work area neat ........ "};

// kBoldOn opens each heading line and kBoldOff ends it; the escape byte takes no column in
// printedColumns, but the letter after it does.
constexpr std::string_view kBoldOn = "\x1bG";
constexpr std::string_view kBoldOff = "\x1bH";
// Every comment line is padded to this width, whatever length it was typed at.
constexpr std::size_t kCommentWidth = 69;

// The integer form: "-" or a space, the digits, one space.
std::string integerText(int value) {
  // The sign slot is always one character, so -3 gives "-3 " and 12 gives " 12 ".
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  return text;
}

// The left half of a two-column line and the spaces that bring the right
// half to column 45. The test data keeps every left half within 44
// characters, where no line break is needed.
std::string leftHalf(const std::string& text) {
  // It throws rather than wrapping, so a longer name fails the test instead of producing a layout
  // that was never worked out; padding to 44 starts the right half at column 45.
  if (text.size() > 44) throw std::invalid_argument("left half too long for this test data");
  return padded(text, 44);
}

void addComments(std::vector<std::string>& lines, const std::vector<std::string>& comments) {
  for (std::size_t i = 0; i < comments.size(); ++i) {
    const std::string line = padded(comments[i], kCommentWidth);
    // Only the first comment line carries kBoldOff, which ends the bold that the preceding heading
    // line turned on; an empty section adds no lines at all.
    lines.push_back(i == 0 ? std::string(kBoldOff) + line : line);
  }
}

}  // namespace

std::vector<std::string> expectedReportLines(const ReportContent& content,
                                             const std::string& firstLine) {
  // The vitals are read by position, in the order enterVitalStatistics types them: name, title,
  // hire date, social security number, department, manager, reviewer and reviewer's title.
  const VitalStatistics& v = content.vitals;
  const std::string& name = v[0];
  const std::string& title = v[1];
  const std::string& hired = v[2];
  const std::string& socialSecurity = v[3];
  const std::string& department = v[4];
  const std::string& manager = v[5];
  const std::string& reviewer = v[6];
  const std::string& reviewerTitle = v[7];

  std::vector<std::string> lines;
  lines.push_back(firstLine);
  lines.push_back(std::string(kBoldOn) + content.companyName + " - Evaluation Report - " +
                  content.dateLine);
  lines.push_back(std::string(kBoldOff));
  lines.push_back(leftHalf("Employee      : " + name) + "Position: " + title);
  lines.push_back(leftHalf("Soc. Sec. #   : " + socialSecurity) + "Depart  : " + department);
  lines.push_back(leftHalf("Date of Hire  : " + hired) + "Manager : " + manager);
  lines.push_back("");
  lines.push_back(std::string(kBoldOn) + "                Performance Areas and Evaluations");
  lines.push_back(std::string(kBoldOff));
  for (std::size_t area = 0; area < kReportLabels.size(); ++area) {
    // at() throws std::out_of_range when ratingLetters holds fewer than 16 letters.
    lines.push_back(std::string(kReportLabels[area]) +
                    std::string(shortLabelOf(content.ratingLetters.at(area))));
  }
  lines.push_back("No. Absences during past year: " + integerText(content.absences) +
                  "    No. times late:  " + integerText(content.timesLate));
  // This bold-on line keeps the overall evaluation and the improvement heading bold until
  // addComments' first line.
  lines.push_back(std::string(kBoldOn));
  lines.push_back("Overall evaluation: " + content.overallEvaluation);
  lines.push_back("");
  lines.push_back("AREAS NEEDING IMPROVEMENT:");
  lines.push_back("");
  addComments(lines, content.improvementLines);
  lines.push_back(std::string(kBoldOn) + "COMMENTS REGARDING STRENGTHS: ");
  lines.push_back("");
  addComments(lines, content.strengthLines);
  const std::string underscores32(32, '_');
  // leftHalf("") is 44 spaces, which puts the employee's signature block at column 45.
  lines.push_back(leftHalf("") + underscores32);
  lines.push_back(leftHalf("") + "EMPLOYEE'S SIGNATURE/Date");
  lines.push_back(leftHalf("") + "(Acknowledges appraisal has been");
  lines.push_back(leftHalf("") + " discussed with me.)");
  lines.push_back("");
  lines.push_back("");
  lines.push_back(leftHalf(std::string(37, '_')) + underscores32);
  // The 37-character caption matches the 37 underscores on the line above it.
  lines.push_back(leftHalf("REVIEWER'S SIGNATURE/Date            ") + "MANAGER'S SIGNATURE/Date");
  lines.push_back(leftHalf("(" + reviewer + ", " + reviewerTitle + ")") + "(" + manager + ")");
  // Once joined, the form feed ends the bytes in "\f\r\n", the ending isWholeReport checks for.
  lines.push_back("\f");
  return lines;
}

std::string joinedWithCrLf(const std::vector<std::string>& lines) {
  std::string out;
  // Every line, the last one too, gets its own CR LF.
  for (const std::string& line : lines) out += line + "\r\n";
  return out;
}

int printedColumns(const std::string& line) {
  int columns = 0;
  for (char c : line) {
    // Control bytes such as ESC and the form feed are not counted, so kBoldOn followed by "AB"
    // counts 3 columns.
    if (static_cast<unsigned char>(c) >= 32) ++columns;
  }
  return columns;
}

}  // namespace korvelin::e2e
