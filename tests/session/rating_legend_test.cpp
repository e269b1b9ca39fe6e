/*
 * Checks that showing the rating legend over a screen filled with '#' rewrites row 15 up to, but
 * not including, its last column.
 */
#include "session/rating_legend.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::ScriptedBackend;

TEST(RatingLegend, ReplacesRow15) {
  ScriptedBackend backend;
  Console console{backend};
  for (int row = 1; row <= 24; ++row) {
    console.moveCursor(row, 1);
    console.write(std::string(80, '#'));
  }
  showRatingLegend(console);
  // 19 spaces, the 50-byte legend and 10 spaces cover 79 columns, so only column 80 keeps its '#'.
  EXPECT_EQ(console.screen().text(15), std::string(19, ' ') +
                                           "E=EXC, V=VERY GOOD, G=GOOD, F=FAIR, U=UNACCEPTABLE" +
                                           std::string(10, ' ') + "#");
}

}  // namespace
}  // namespace korvelin
