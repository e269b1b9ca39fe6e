#include "record/appraisal.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

TEST(OverallEvaluation, ThresholdsAreInclusive) {
  struct Case {
    std::int16_t total;
    std::string_view verdict;
  };
  const Case cases[] = {
      {64, "Consistently outstanding - Unique"},
      {56, "Consistently outstanding - Unique"},
      {55, "Exceeds expectations - objectives"},
      {40, "Exceeds expectations - objectives"},
      {39, "Satisfactory - meets objectives"},
      {24, "Satisfactory - meets objectives"},
      {23, "Below expectations - needs improvement"},
      {8, "Below expectations - needs improvement"},
      {7, "Not acceptable"},
      {0, "Not acceptable"},
      {-160, "Not acceptable"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(overallEvaluationFor(c.total), c.verdict) << "total " << c.total;
  }
}

TEST(ComputeTotal, SumsThePointsOfAllSixteenAreas) {
  Appraisal appraisal;
  computeTotal(appraisal);
  EXPECT_EQ(appraisal.totalScore, 0) << "unrated areas count 0";
  for (int area = 1; area <= 16; ++area) rateArea(appraisal, area, *ratingFor("E"));
  rateArea(appraisal, 9, *ratingFor("u"));
  computeTotal(appraisal);
  EXPECT_EQ(appraisal.totalScore, 50);
  EXPECT_EQ(overallEvaluationFor(appraisal.totalScore), "Exceeds expectations - objectives");
  EXPECT_EQ(appraisal.areaRating[8], "Unacceptable ");
  EXPECT_EQ(appraisal.areaPoints[8], -10);

  for (int area = 1; area <= 16; ++area) rateArea(appraisal, area, *ratingFor("U"));
  computeTotal(appraisal);
  EXPECT_EQ(appraisal.totalScore, -160);
}

TEST(RatingFor, AcceptsOnlyTheTenOneLetterTexts) {
  struct Case {
    std::string entry;
    char letter;  // 0 for none
  };
  const Case cases[] = {{"E", 'E'}, {"e", 'E'}, {"v", 'V'}, {"G", 'G'}, {"f", 'F'},
                        {"U", 'U'}, {"u", 'U'}, {"E ", 0},  {" E", 0},  {"EE", 0},
                        {"x", 0},   {"", 0},    {"1", 0},   {"EX", 0}};
  for (const Case& c : cases) {
    const Rating* rating = ratingFor(c.entry);
    if (c.letter == 0) {
      EXPECT_EQ(rating, nullptr) << "'" << c.entry << "'";
    } else {
      ASSERT_NE(rating, nullptr) << "'" << c.entry << "'";
      EXPECT_EQ(rating->letter, c.letter) << "'" << c.entry << "'";
    }
  }
}

TEST(RatingScale, LabelsAndPoints) {
  EXPECT_EQ(ratingFor("U")->points, -10);
  EXPECT_EQ(longLabel(*ratingFor("E")), "Excellent     - Consistently outstanding - Unique");
  for (const Rating& rating : kRatingScale) EXPECT_EQ(rating.shortLabel.size(), 13u);
}

TEST(PerformanceAreas, LabelsKeepTheirWidths) {
  for (const PerformanceArea& area : kPerformanceAreas) {
    SCOPED_TRACE(area.number);
    EXPECT_EQ(area.summaryLabel.size(), area.number <= 8 ? 21u : 23u);
    EXPECT_EQ(area.reportLabel.size(), 57u);
  }
  EXPECT_EQ(performanceArea(6).fileStem, "ATTEND");
}

TEST(NumericValue, ReadsTheLeadingNumber) {
  struct Case {
    std::string text;
    double value;
  };
  const Case cases[] = {{"12abc", 12}, {"abc", 0},      {" 7", 7},    {"\t\n7", 7}, {"", 0},
                        {"-1", -1},    {"+3", 3},       {"2.5", 2.5}, {".5", 0.5},  {"1.2.3", 1.2},
                        {"- 1", 0},    {"16.4x", 16.4}, {"1e3", 1},   {"0003", 3},  {"1 2", 1}};
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(numericValue(c.text), c.value) << "'" << c.text << "'";
}

TEST(RoundToInteger, HalvesGoToTheEvenNeighbour) {
  struct Case {
    double value, rounded;
  };
  for (const Case c : {Case{2.5, 2}, Case{3.5, 4}, Case{0.5, 0}, Case{16.5, 16}, Case{16.4, 16},
                       Case{-2.5, -2}, Case{2.6, 3}}) {
    EXPECT_DOUBLE_EQ(roundToInteger(c.value), c.rounded) << c.value;
  }
}

TEST(CountFrom, RefusesWhatDoesNotFitSixteenBits) {
  EXPECT_EQ(countFrom("32767"), std::optional<std::int16_t>(32767));
  EXPECT_EQ(countFrom("32767.4"), std::optional<std::int16_t>(32767));
  EXPECT_EQ(countFrom("32767.5"), std::nullopt) << "rounds to 32768";
  EXPECT_EQ(countFrom("40000"), std::nullopt);
  EXPECT_EQ(countFrom("99999999999999999999999"), std::nullopt);
  EXPECT_EQ(countFrom("12abc"), std::optional<std::int16_t>(12));
}

}  // namespace
}  // namespace korvelin
