/*
 * Tests reviewSummary, which draws the boxed summary of all sixteen ratings, the two counts and
 * the overall evaluation, then asks whether a field needs changing. A chosen field number re-rates
 * that area, and the total and verdict are recomputed. The fixture writes description files whose
 * first line is empty, as the shipped ones are, so a re-rating shows the legend on row 15 and the
 * description from row 16. rateAll rates every area with one letter and computes the total; tests
 * then type the answers and inspect the final screen or the screens saved at key waits.
 */
#include "session/summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/description_files.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::dump;

// Overlays text on base starting at a 1-based column. Nesting calls builds a row piece by piece;
// for example, side puts the same byte in columns 1 and 79 of a blank row.
std::string rowWith(int column, std::string_view text, std::string base = std::string(80, ' ')) {
  base.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return base;
}

// Like the shipped files: row 15 left free for the rating legend.
std::string describedBelowTheLegend(std::string_view stem) {
  // An empty first line, then "About <stem>", so the description starts on row 16.
  return "\r\nAbout " + std::string(stem) + "\r\n";
}

struct SummaryTest : ::testing::Test {
  testing::TempWorkingDirectory dir;
  testing::ScriptedBackend backend;
  Console console{backend};
  Appraisal appraisal;

  void SetUp() override {
    console.setColor(10, 0);
    testing::writeDescriptionFiles(dir, describedBelowTheLegend);
    appraisal.employeeName = "Pat Smith";
    appraisal.dateLine = "March  5, 2024";
  }

  // ratingFor is dereferenced, so letter must be one it accepts. computeTotal runs after all
  // sixteen ratings.
  void rateAll(char letter) {
    for (int area = 1; area <= kAreaCount; ++area) {
      rateArea(appraisal, area, *ratingFor(std::string(1, letter)));
    }
    computeTotal(appraisal);
  }

  // Areas are 1-based; the stored ratings start at index 0.
  std::string ratingOf(int area) const {
    return appraisal.areaRating[static_cast<std::size_t>(area - 1)];
  }
};

TEST_F(SummaryTest, SummaryScreen) {
  rateAll('G');
  rateArea(appraisal, 1, *ratingFor("E"));
  rateArea(appraisal, 9, *ratingFor("U"));
  rateArea(appraisal, 16, *ratingFor("v"));
  computeTotal(appraisal);  // 4 + 13 * 2 - 10 + 3 = 23
  appraisal.absences = 3;
  appraisal.timesLate = 12;
  backend.type("n\r");
  reviewSummary(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());

  const Screen& screen = console.screen();
  const std::string side = rowWith(79, "\xBA", rowWith(1, "\xBA"));
  // The top border fills columns 1 to 79, and column 80 stays blank.
  EXPECT_EQ(screen.text(1), "\xC9" + std::string(77, '\xCD') + "\xBB ");
  EXPECT_EQ(screen.text(2), rowWith(60, "March  5, 2024", rowWith(4, "Employee: Pat Smith", side)));
  struct Line {
    int row;
    std::string left, right;
  } lines[] = {
      {4, "(1) KNOWLEDGE ...... Excellent    ", "(9)  DECISION MAKING . Unacceptable "},
      {5, "(2) QUALITY ........ Good         ", "(10) INNOVATION ...... Good         "},
      {6, "(3) QUANTITY ....... Good         ", "(11) LEADERSHIP ...... Good         "},
      {7, "(4) DEPENDABILITY .. Good         ", "(12) PLANNING ........ Good         "},
      {8, "(5) COMMUNICATION .. Good         ", "(13) ATTITUDE ........ Good         "},
      {9, "(6) ATTENDANCE ..... Good         ", "(14) PHYSICAL ........ Good         "},
      {10, "(7) EDUCATION....... Good         ", "(15) APPEARANCE ...... Good         "},
      {11, "(8) COOPERATION .... Good         ", "(16) HOUSEKEEPING .... Very Good    "},
  };
  for (const Line& line : lines) {
    SCOPED_TRACE(line.row);
    EXPECT_EQ(screen.text(line.row), rowWith(40, line.right, rowWith(4, line.left, side)))
        << dump(screen);
  }
  // Counts in integer form: a space, the digits, a space.
  EXPECT_EQ(screen.text(12),
            rowWith(45, "No. Times Late  12 ", rowWith(8, "No. Absences  3 ", side)));
  EXPECT_EQ(screen.text(13),
            rowWith(8, "Overall evaluation: Below expectations - needs improvement", side));
  EXPECT_EQ(screen.text(14), "\xC8" + std::string(77, '\xCD') + "\xBC ");
  EXPECT_EQ(appraisal.overallEvaluation, "Below expectations - needs improvement");
  EXPECT_EQ(screen.text(15), rowWith(55, "n", rowWith(18, "Do you need to change a field? (Y/N)")));
}

// All E gives 64. Changing area 1 to U takes away its 4 points and adds -10, which leaves 50.
TEST_F(SummaryTest, OneRerating) {
  rateAll('E');  // 64
  backend.type("y\r1\ru\rn\r");
  reviewSummary(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(ratingOf(1), "Unacceptable ");
  EXPECT_EQ(appraisal.areaPoints[0], -10);
  EXPECT_EQ(appraisal.totalScore, 50);
  EXPECT_EQ(appraisal.overallEvaluation, "Exceeds expectations - objectives");

  // The rating prompt of the re-rating: row 16 blanked, the legend on row 15,
  // the description below it, the earlier answer still on row 17.
  const Screen& prompt = backend.screensAtKeyWaits().at(4);
  EXPECT_EQ(prompt.cursor.row, 22);
  EXPECT_EQ(prompt.cursor.column, 30);
  EXPECT_EQ(prompt.text(15), rowWith(20, "E=EXC, V=VERY GOOD, G=GOOD, F=FAIR, U=UNACCEPTABLE"))
      << dump(prompt);
  EXPECT_EQ(prompt.text(16), rowWith(1, "About KNOW"));
  EXPECT_EQ(prompt.text(22), rowWith(10, "Evaluation: "));

  const Screen& screen = console.screen();
  const std::string side = rowWith(79, "\xBA", rowWith(1, "\xBA"));
  EXPECT_EQ(screen.text(4), rowWith(40, "(9)  DECISION MAKING . Excellent    ",
                                    rowWith(4, "(1) KNOWLEDGE ...... Unacceptable ", side)));
  // After a re-rating the verdict starts at column 30.
  EXPECT_EQ(screen.text(13), rowWith(30, "Exceeds expectations - objectives",
                                     rowWith(8, "Overall evaluation: ", side)))
      << dump(screen);
  // Once the re-rating is done, rows 16 to 22 are blanked again.
  for (int row = 16; row <= 22; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(screen.text(row), std::string(80, ' '));
  }
}

// "x" is refused with one tone, and area 3 is presented again before f is accepted. The second
// change sets area 3 to V, so the total is 15 × 2 + 3 = 33.
TEST_F(SummaryTest, RatingTheSameAreaTwiceKeepsTheLast) {
  rateAll('G');                  // 32
  backend.type("y\r3\rx\rf\r");  // a refused letter first: area 3 presented again
  backend.type("Y\r3\rv\rN\r");
  reviewSummary(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(ratingOf(3), "Very Good    ");
  EXPECT_EQ(appraisal.totalScore, 33);
  EXPECT_EQ(console.screen().text(6, 25, 13), "Very Good    ");
  EXPECT_EQ(console.screen().text(13, 30, 31), "Satisfactory - meets objectives");
  ASSERT_EQ(backend.tones().size(), 1u);
  // While the refused letter's area came again it still held its rating.
  const Screen& again = backend.screensAtKeyWaits().at(6);
  EXPECT_EQ(again.cursor.column, 30);
  EXPECT_EQ(again.text(6, 25, 13), "Good         ") << dump(again);
  EXPECT_EQ(again.text(15, 20, 5), "E=EXC");
}

TEST_F(SummaryTest, QuestionAnswers) {
  rateAll('G');
  // Neither "yes" nor the empty answer counts as Y or N, and neither makes a tone. The seven keys
  // give seven key waits.
  backend.type("yes\r\rn\r");
  reviewSummary(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  // "yes" and the empty answer each blanked row 15 and asked again.
  ASSERT_EQ(backend.screensAtKeyWaits().size(), 7u);
  // Wait 4 follows the refused "yes" and wait 5 follows the refused empty answer.
  for (std::size_t wait : {4u, 5u}) {
    SCOPED_TRACE(wait);
    EXPECT_EQ(backend.screensAtKeyWaits()[wait].text(15),
              rowWith(18, "Do you need to change a field? (Y/N)"));
  }
  EXPECT_TRUE(backend.tones().empty());
}

// Fractional answers are resolved as the cases show: "2.5" picks 2 and "3.5" picks 4, but "16.5"
// and "0.5" are refused. "0", the empty answer and "x" end the changes.
TEST_F(SummaryTest, FieldNumbers) {
  struct Case {
    const char* typed;
    int area;  // 0: done, -1: refused
  } cases[] = {
      {"1", 1},     {"2.5", 2}, {"3.5", 4}, {"16", 16},  {"16.4", 16},
      {"3abc", 3},  {" 4", 4},  {"0", 0},   {"", 0},     {"x", 0},
      {"16.5", -1}, {"17", -1}, {"-1", -1}, {"0.5", -1}, {"0.9", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("field \"") + c.typed + "\"");
    // Each case starts from all G and forgets earlier screens, so back() refers to this case's
    // screens.
    rateAll('G');
    backend.forgetScreens();
    const std::size_t tonesBefore = backend.tones().size();
    backend.type(std::string("y\r") + c.typed + "\r");
    if (c.area > 0) backend.type("e\rn\r");
    // After a refused number the question comes again, and "0" ends it.
    if (c.area < 0) backend.type("0\r");
    reviewSummary(console, appraisal);
    EXPECT_TRUE(backend.scriptDone());
    for (int area = 1; area <= kAreaCount; ++area) {
      EXPECT_EQ(ratingOf(area), area == c.area ? "Excellent    " : "Good         ")
          << "area " << area;
    }
    EXPECT_EQ(backend.tones().size(), tonesBefore + (c.area < 0 ? 1u : 0u));
    if (c.area < 0) {
      // Asked again with the refused answer erased from row 17.
      const Screen& again = backend.screensAtKeyWaits().back();
      EXPECT_EQ(again.text(17), rowWith(20, "0", rowWith(5, "Which field"))) << dump(again);
    }
  }
}

// The first answer picks area 2, even with its leading zeros. Row 17 is then checked on the second
// change's rating prompt.
TEST_F(SummaryTest, LongerEarlierFieldAnswerIsErased) {
  rateAll('G');
  backend.type("y\r00002\re\r");
  backend.type("y\r5\re\rn\r");
  reviewSummary(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());
  // The second answer's 12 spaces blanked what "00002" left behind "5".
  const Screen& rating = backend.screensAtKeyWaits().at(backend.screensAtKeyWaits().size() - 4);
  EXPECT_EQ(rating.cursor.row, 22);
  EXPECT_EQ(rating.text(17), rowWith(5, "Which field    5")) << dump(rating);
}

}  // namespace
}  // namespace korvelin
