// Which windows the program runs in, and the notice for the others.

#include "console/window_size.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

TEST(WindowSizeTest, TwentyFourRowsOfEightyColumnsAreEnough) {
  struct Case {
    int rows, columns;
    bool tooSmall;
    int shown;
  };
  const Case cases[] = {
      {25, 80, false, 25}, {24, 80, false, 24}, {50, 132, false, 25}, {24, 200, false, 24},
      {23, 80, true, 24},  {24, 79, true, 24},  {20, 70, true, 24},   {0, 0, true, 24},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    EXPECT_EQ(windowTooSmall(c.rows, c.columns), c.tooSmall);
    if (!c.tooSmall) {
      EXPECT_EQ(shownScreenRows(c.rows), c.shown);
    }
  }
}

TEST(WindowSizeTest, NoticeNamesBothSizesAndFitsTheWindow) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(sizeNoticeLines(20, 70),
            Lines{"Please make the window at least 80 x 24 (it is 70 x 20)."});
  EXPECT_EQ(sizeNoticeLines(23, 80),
            Lines{"Please make the window at least 80 x 24 (it is 80 x 23)."});
  // Broken at spaces where the window is narrower than the text.
  EXPECT_EQ(sizeNoticeLines(10, 30),
            (Lines{"Please make the window at", "least 80 x 24 (it is 30 x 10)."}));
  EXPECT_EQ(sizeNoticeLines(10, 12),
            (Lines{"Please make", "the window", "at least 80", "x 24 (it is", "12 x 10)."}));
  // Cut to the rows there are; a word longer than the window is cut too.
  EXPECT_EQ(sizeNoticeLines(2, 12), (Lines{"Please make", "the window"}));
  EXPECT_EQ(sizeNoticeLines(1, 4), Lines{"Plea"});
  for (const std::string& line : sizeNoticeLines(5, 9)) EXPECT_LE(line.size(), 9u) << line;
}

}  // namespace
}  // namespace korvelin
