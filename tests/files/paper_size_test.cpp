/*
 * Checks three things: which paper paperFrom picks from a PaperSettings, the sizes and names of
 * the two papers in points, and how pageLayoutFor fits 80 monospace columns on each. PaperSettings
 * holds an environment variable's value and a file's text. The cases show the order the choice
 * follows: a known variable first, then the file's first name, then Letter.
 */
#include "files/paper_size.h"

#include <gtest/gtest.h>

#include "files/page_layout.h"

namespace korvelin {
namespace {

TEST(PaperSize, ChosenInLibpapersOrder) {
  // Each settings value lists the variable first and the file's text second, and std::nullopt
  // means that one is not set.
  const struct {
    const char* name;
    PaperSettings settings;
    Paper paper;
  } cases[] = {
      {"nothing set: libpaper's default", {}, Paper::Letter},
      {"the variable", {"a4", std::nullopt}, Paper::A4},
      {"the variable before the file", {"letter", "a4\n"}, Paper::Letter},
      {"the variable in capitals with spaces", {" A4 ", std::nullopt}, Paper::A4},
      {"an unknown variable gives way to the file", {"legal", "a4\n"}, Paper::A4},
      {"an empty variable gives way to the file", {"", "a4\n"}, Paper::A4},
      {"the file", {std::nullopt, "a4\n"}, Paper::A4},
      {"the file's comments and blank lines",
       {std::nullopt, "# paper\n\n  letter  \n"},
       Paper::Letter},
      {"only the first name in the file counts", {std::nullopt, "legal\na4\n"}, Paper::Letter},
      {"the file without a line end", {std::nullopt, "A4"}, Paper::A4},
      {"an empty file", {std::nullopt, ""}, Paper::Letter},
  };
  for (const auto& c : cases) EXPECT_EQ(paperFrom(c.settings), c.paper) << c.name;
}

TEST(PaperSize, SizesInPoints) {
  // A4 is 210 by 297 mm at 72 points per inch, so its points are not whole and need a tolerance;
  // Letter is 8.5 by 11 inches, so its sizes are exact.
  EXPECT_NEAR(paperSize(Paper::A4).width, 595.28, 0.01);
  EXPECT_NEAR(paperSize(Paper::A4).height, 841.89, 0.01);
  EXPECT_EQ(paperSize(Paper::Letter).width, 612.0);
  EXPECT_EQ(paperSize(Paper::Letter).height, 792.0);
  EXPECT_EQ(paperName(Paper::A4), "A4");
  EXPECT_EQ(paperName(Paper::Letter), "Letter");
}

TEST(PaperSize, EightyColumnsFitInsideTheMarginsOfBoth) {
  for (Paper paper : {Paper::A4, Paper::Letter}) {
    const PageLayout layout = pageLayoutFor(paperSize(paper));
    // The text width is 80 columns times the font size times the advance of one monospace
    // character in ems.
    const double textWidth = 80 * layout.fontPoints * kMonospaceAdvanceEms;
    EXPECT_GE(layout.left, 36.0) << paperName(paper);  // at least half an inch each side
    // The margins are equal, so the left margin, the 80 columns and a right margin as wide as the
    // left fill the paper's width exactly.
    EXPECT_NEAR(layout.left + textWidth + layout.left, layout.paper.width, 1e-9);
    // The last of shape.lines baselines must still lie above the bottom margin.
    const double lastBaseline = layout.firstBaseline + (layout.shape.lines - 1) * layout.linePitch;
    EXPECT_LE(lastBaseline, layout.paper.height - kTopAndBottomMarginPoints) << paperName(paper);
    EXPECT_EQ(layout.shape.columns, 80);
  }
  EXPECT_EQ(pageLayoutFor(paperSize(Paper::A4)).shape.lines, 64);
  EXPECT_EQ(pageLayoutFor(paperSize(Paper::Letter)).shape.lines, 60);
}

}  // namespace
}  // namespace korvelin
