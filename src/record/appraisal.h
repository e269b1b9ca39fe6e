#pragma once
// The record of one appraisal and the fixed tables that give it meaning.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace korvelin {

inline constexpr int kAreaCount = 16;
// The area whose pass also asks for absences and times late.
inline constexpr int kAttendanceArea = 6;

struct PerformanceArea {
  int number;
  std::string_view fileStem;      // + ".REV" names the description file
  std::string_view summaryLabel;  // 21 characters (areas 1-8) or 23 (9-16)
  std::string_view reportLabel;   // 57 characters
};

// The labels keep their irregular spacing on purpose: the summary and the
// report columns are laid out around them.
inline constexpr std::array<PerformanceArea, kAreaCount> kPerformanceAreas{{
    {1, "KNOW", "(1) KNOWLEDGE ...... ",
     "KNOWLEDGE of own job and ability to backup others ...... "},
    {2, "QUALITY", "(2) QUALITY ........ ",
     "QUALITY and accuracy of performance .................... "},
    {3, "QUANTITY", "(3) QUANTITY ....... ",
     "QUANTITY  - Employee's ability to meet objective ....... "},
    {4, "DEPEND", "(4) DEPENDABILITY .. ",
     "DEPENDABILITY and general sense of responsibility ...... "},
    {5, "COMMUN", "(5) COMMUNICATION .. ",
     "COMMUNICATION skills, oral & written ................ .. "},
    {6, "ATTEND", "(6) ATTENDANCE ..... ",
     "ATTENDANCE - Consult records - Lateness - Absences ..... "},
    {7, "EDUCATE", "(7) EDUCATION....... ",
     "EDUCATION, background, special skills and training ..... "},
    {8, "COOPERAT", "(8) COOPERATION .... ",
     "COOPERATION with associates and management ............. "},
    {9, "DECISION", "(9)  DECISION MAKING . ",
     "DECISION MAKING - Working with minimum supervision ......"},
    {10, "INNOVATE", "(10) INNOVATION ...... ",
     "INNOVATION and ability to adjust to new systems ........ "},
    {11, "LEADER", "(11) LEADERSHIP ...... ",
     "LEADERSHIP qualities and patience ...................... "},
    {12, "PLANNING", "(12) PLANNING ........ ",
     "PLANNING and ability to manage responsibilities ........ "},
    {13, "ATTITUDE", "(13) ATTITUDE ........ ",
     "ATTITUDE towards job, associates, guests & management .. "},
    {14, "PHYSICAL", "(14) PHYSICAL ........ ",
     "PHYSICAL condition and endurance under pressure ........ "},
    {15, "APPEAR", "(15) APPEARANCE ...... ",
     "APPEARANCE - Overall image and self conduct ............ "},
    {16, "HOUSE", "(16) HOUSEKEEPING .... ",
     "HOUSEKEEPING and ability to keep work area neat ........ "},
}};

// Area n (1-16) of the table.
constexpr const PerformanceArea& performanceArea(int number) {
  return kPerformanceAreas[number - 1];
}

struct Rating {
  char letter;  // the upper-case entry letter
  std::int16_t points;
  std::string_view shortLabel;   // 13 characters; what the record stores
  std::string_view description;  // doubles as the overall evaluation text
};

inline constexpr std::array<Rating, 5> kRatingScale{{
    {'E', 4, "Excellent    ", "Consistently outstanding - Unique"},
    {'V', 3, "Very Good    ", "Exceeds expectations - objectives"},
    {'G', 2, "Good         ", "Satisfactory - meets objectives"},
    {'F', 1, "Fair         ", "Below expectations - needs improvement"},
    {'U', -10, "Unacceptable ", "Not acceptable"},
}};

// shortLabel + " - " + description.
std::string longLabel(const Rating& rating);

// The comment lines of one section: slots 0-24 and a line count. The editor
// fills slots 1-15; slot 16 stays empty because the report reads one slot
// past the count.
struct CommentList {
  std::array<std::string, 25> lines{};
  std::int16_t count = 0;
};

struct Appraisal {
  // The vital statistics, stored exactly as typed.
  std::string employeeName;
  std::string jobTitle;
  std::string dateHired;
  std::string socialSecurityNumber;
  std::string department;
  std::string manager;
  std::string reviewer;
  std::string reviewerTitle;

  std::string dateLine;
  std::string printerType;  // as read from the configuration: "EPSON", "IBM", or as edited
  std::string companyName;

  // Index 0 is area 1.
  std::array<std::int16_t, kAreaCount> areaPoints{};
  std::array<std::string, kAreaCount> areaRating{};
  std::int16_t absences = 0;
  std::int16_t timesLate = 0;
  std::int16_t totalScore = 0;
  std::string overallEvaluation;

  CommentList improvementComments;
  CommentList strengthComments;
};

// The vital statistic k (1-8) of the record, in screen order.
std::string& vitalStatistic(Appraisal& appraisal, int k);
const std::string& vitalStatistic(const Appraisal& appraisal, int k);

// The rating whose entry text is exactly `entry` ("E" or "e", ... "U" or
// "u"), or none.
const Rating* ratingFor(std::string_view entry);

// Stores the rating as area n's points and label.
void rateArea(Appraisal& appraisal, int area, const Rating& rating);

// totalScore = sum of the sixteen area points (an unrated area counts 0).
void computeTotal(Appraisal& appraisal);

// The verdict text for a total score.
std::string_view overallEvaluationFor(std::int16_t totalScore);

// The number that the leading characters of `text` spell (spaces, tabs and
// line feeds skipped; sign, digits, decimal point, digits), 0 when none.
double numericValue(std::string_view text);

// Nearest integer; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundToInteger(double value);

// roundToInteger(numericValue(text)) when it fits a signed 16-bit integer.
std::optional<std::int16_t> countFrom(std::string_view text);

}  // namespace korvelin
