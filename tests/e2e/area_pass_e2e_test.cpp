// The pass over the sixteen areas with the shipped description files, the
// summary with a re-rating, and a description file that is missing.

#include "e2e/appraisal_steps.h"
#include "e2e/e2e_fixture.h"

namespace korvelin::e2e {
namespace {

using AreaPassTest = ProgramInTerminal;

// Eight vital statistics in entry order. The name reappears in the evaluation heading and on the
// summary's employee line.
const VitalStatistics kJane{"Jane Doe", "Clerk",      "03/15/2019", "123-45-6789",
                            "Finance",  "Paul Grant", "Mary Stone", "Controller"};

// The summary's caption for each area, in area order.
constexpr std::array<std::string_view, 16> kSummaryLabels{
    "(1) KNOWLEDGE ...... ",   "(2) QUALITY ........ ",   "(3) QUANTITY ....... ",
    "(4) DEPENDABILITY .. ",   "(5) COMMUNICATION .. ",   "(6) ATTENDANCE ..... ",
    "(7) EDUCATION....... ",   "(8) COOPERATION .... ",   "(9)  DECISION MAKING . ",
    "(10) INNOVATION ...... ", "(11) LEADERSHIP ...... ", "(12) PLANNING ........ ",
    "(13) ATTITUDE ........ ", "(14) PHYSICAL ........ ", "(15) APPEARANCE ...... ",
    "(16) HOUSEKEEPING .... "};

// `padded("")` is 80 spaces, so a row counts as blank only when all 80 of its columns are spaces.
bool rowIsBlank(const ShownScreen& screen, int row) { return screen.text(row) == padded(""); }

// Walks every area in order, then goes back from the summary to area 1. Along the way it checks
// the refused rating, the refused count, the attendance questions under area 6, the summary's two
// columns, and how a new rating moves the verdict.
TEST_F(AreaPassTest, RatesSixteenAreasThenReRatesOneOnTheSummary) {
  prepareReadyDirectory();
  const std::string date = todaysDateLine();
  start();
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(*terminal, kJane));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, true));

  // The header screen with the legend, and the first area's description.
  std::optional<ShownScreen> screen =
      waitForScreen(*terminal, [](const ShownScreen& s) { return showsRatingPrompt(s, 1); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  // The date is read before the program starts but the heading is checked only after it is drawn.
  // If local midnight passes in between, the two lines differ for a reason unrelated to the
  // program, so the test skips.
  if (todaysDateLine() != date) GTEST_SKIP() << "the date changed while the test ran";
  // Row 2 is "║ ", then the centred heading padded to 76 columns, then "║ ": 2 + 76 + 2 is the 80
  // columns of the row.
  EXPECT_EQ(screen->text(2),
            "║ " + padded(centredHeading("Evaluation of Jane Doe at " + date), 76) + "║ ");
  EXPECT_TRUE(showsAt(*screen, 4, 5, "The various areas will be presented one at a time."));
  EXPECT_TRUE(showsAt(*screen, 5, 5, "Please assign one of the following evaluations."));
  EXPECT_TRUE(showsAt(*screen, 7, 10, "(E) Excellent     - Consistently outstanding - Unique"));
  EXPECT_TRUE(showsAt(*screen, 8, 10, "(V) Very Good     - Exceeds expectations - objectives"));
  EXPECT_TRUE(showsAt(*screen, 9, 10, "(G) Good          - Satisfactory - meets objectives"));
  EXPECT_TRUE(
      showsAt(*screen, 10, 10, "(F) Fair          - Below expectations - needs improvement"));
  EXPECT_TRUE(showsAt(*screen, 11, 10, "(U) Unacceptable  - Not acceptable"));
  // Row 13 is the header box's bottom edge, with its left corner in column 1 and its right corner
  // in column 79.
  EXPECT_EQ(screen->text(13, 1, 2), "╚═");
  EXPECT_EQ(screen->text(13, 79, 1), "╝");
  EXPECT_TRUE(rowIsBlank(*screen, 14));
  // Row 15 stays blank because the description's first line is empty. That is why row 16 is
  // compared with line index 1 of KNOW.
  EXPECT_TRUE(rowIsBlank(*screen, 15)) << "the description's first line is empty";
  EXPECT_EQ(screen->text(16), padded(descriptionLines("KNOW")[1]));
  EXPECT_EQ(screen->at(16, 1).foreground, 10);
  EXPECT_EQ(screen->at(16, 1).background, 0);

  // An invalid entry: the blinking message, then the area again.
  terminal->type("x\r");
  // A letter outside the legend is refused with a message on row 23 starting at column 30.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 23, 30, "NOT A VALID ENTRY - TRY AGAIN!");
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(screen->at(23, 30).blink);
  EXPECT_EQ(screen->at(23, 30).foreground, 10);
  EXPECT_TRUE(showsAt(*screen, 22, 30, "x")) << "the answer stays while the message shows";
  // `showsRatingPrompt` also requires an empty answer field and no message on row 23, so this wait
  // passes only after the message is cleared.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return showsRatingPrompt(s, 1); }))
      << terminal->capture().dump();

  // A valid letter in either case is replaced by its label for a second.
  terminal->type("e\r");
  // "Evaluation:" is 11 characters followed by 9 spaces, so it starts at column 10 and the label
  // at column 10 + 20 = 30, where the typed letter was. The lowercase "e" is accepted like "E".
  screen = waitForScreen(*terminal,
                         [](const ShownScreen& s) { return showsAt(s, 22, 30, "Excellent"); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(22, 10, 71), padded("Evaluation:         Excellent", 71));
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return showsRatingPrompt(s, 2); }))
      << terminal->capture().dump();

  // Area 6 is the sixth letter, "G". Absences "12" and times late "3" are typed here by hand
  // rather than through `rateAreas`. Areas 2 to 5 are rated with `hurryAfterLast` so that area 6
  // comes up without the full pause.
  AreaAnswers answers{"EEEEEGEEEEEEEEEE", "12", "3"};
  ASSERT_NO_FATAL_FAILURE(rateAreas(*terminal, answers, 2, 5, true));

  // Attendance: the blinking reminder and the two counts on row 15.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    // Column 41 is the answer field just after "No. Absences past year?", which starts at column
    // 15.
    return showsAt(s, 15, 15, "No. Absences past year?") && cursorAt(s, 15, 41);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 14, 25, "Please consult records!"));
  EXPECT_TRUE(screen->at(14, 25).blink);
  EXPECT_EQ(screen->at(14, 25).foreground, 10);
  EXPECT_EQ(screen->text(16), padded(descriptionLines("ATTEND")[1]));

  // A count that is not a number gets its own message at row 23, column 20, in colour 9. The
  // refused rating's message used colour 10.
  terminal->type("abc\r");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 23, 20, "NOT VALID - MUST BE A NUMBER");
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(screen->at(23, 20).blink);
  EXPECT_EQ(screen->at(23, 20).foreground, 9);
  // The count is asked again only after the message row is blank and the three-character field at
  // column 41 has been cleared.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return cursorAt(s, 15, 41) && rowIsBlank(s, 23) &&
           showsAt(s, 15, 15, "No. Absences past year?") && showsAt(s, 15, 41, "   ");
  })) << "the refused count is asked again\n"
      << terminal->capture().dump();

  // The accepted count stays on row 15, shown as " 12 " from column 41. The cursor then moves to
  // the tardies field at column 64.
  terminal->type("12\r");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 15, 50, "No. Tardies?") && cursorAt(s, 15, 64);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 15, 41, " 12 ")) << screen->text(15);
  terminal->type("3\r");
  // The rating prompt for area 6 appears only after both counts are in. At that point the reminder
  // on row 14 is gone, and row 15 still holds both questions with their answers.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) { return showsRatingPrompt(s, 6); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(rowIsBlank(*screen, 14)) << "the reminder is erased";
  EXPECT_EQ(screen->text(15),
            padded("              No. Absences past year?    12      No. Tardies?   3"));
  typeRating(*terminal, 'G', true);

  // `hurryAfterLast` is false because no area follows 16 for the pause to lead into.
  ASSERT_NO_FATAL_FAILURE(rateAreas(*terminal, answers, 7, 16, false));

  // The summary: sixteen ratings in two columns, the counts, the verdict.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 15, 18, "Do you need to change a field? (Y/N)") && cursorAt(s, 15, 55);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 2, 4, "Employee: Jane Doe"));
  EXPECT_TRUE(showsAt(*screen, 2, 60, date));
  // Areas 1 to 8 fill column 4 from row 4 down; areas 9 to 16 fill column 40 from row 4 down. For
  // example, area 9 gives row 9 − 5 = 4 and area 16 gives row 11.
  for (int area = 1; area <= 16; ++area) {
    SCOPED_TRACE("area " + std::to_string(area));
    const int row = area <= 8 ? area + 3 : area - 5;
    const int column = area <= 8 ? 4 : 40;
    const std::string_view label = kSummaryLabels[static_cast<std::size_t>(area - 1)];
    // Each caption is followed directly by the 13-character label: G's label for area 6 and E's
    // for the other fifteen areas.
    EXPECT_TRUE(showsAt(*screen, row, column,
                        std::string(label) + std::string(shortLabelOf(area == 6 ? 'G' : 'E'))))
        << screen->text(row);
  }
  // The two counts share row 12, under the two rating columns.
  EXPECT_TRUE(showsAt(*screen, 12, 8, "No. Absences  12 "));
  EXPECT_TRUE(showsAt(*screen, 12, 45, "No. Times Late  3 "));
  // With fifteen E ratings and one G, the verdict reads as the E line of the legend.
  EXPECT_EQ(screen->text(13, 8, 71),
            padded("Overall evaluation: Consistently outstanding - Unique", 71));
  EXPECT_EQ(screen->text(14, 1, 2), "╚═");

  // Re-rating area 1: the legend, its description again, a new rating.
  terminal->type("Y\r");
  // Answering Y asks which field on row 17, with the cursor at column 20.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 17, 5, "Which field") && cursorAt(s, 17, 20);
  })) << terminal->capture().dump();
  terminal->type("1\r");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) { return showsRatingPrompt(s, 1); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  // On re-rating, row 15 carries the one-line letter key where the description's blank first line
  // was shown before.
  EXPECT_EQ(screen->text(15),
            padded("                   E=EXC, V=VERY GOOD, G=GOOD, F=FAIR, U=UNACCEPTABLE"));
  EXPECT_TRUE(showsAt(*screen, 4, 4, "(1) KNOWLEDGE ...... Excellent    "))
      << "the summary stays above";
  terminal->type("u\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    // "Unacceptable" fills all 13 label characters with its trailing space; the label on row 22 is
    // checked before the summary returns.
    return showsAt(s, 22, 30, "Unacceptable ");
  })) << terminal->capture().dump();
  // Requiring row 22 to be blank makes the wait skip the label's second and catch the summary
  // after it is redrawn.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 15, 18, "Do you need to change a field? (Y/N)") && cursorAt(s, 15, 55) &&
           rowIsBlank(s, 22);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  // Labels are padded to 13 characters, so "Unacceptable " and "Excellent    " take the same width
  // before column 4 + 21 + 13.
  EXPECT_TRUE(showsAt(*screen, 4, 4, "(1) KNOWLEDGE ...... Unacceptable "));
  EXPECT_TRUE(showsAt(*screen, 5, 4, "(2) QUALITY ........ Excellent    "));
  // 62 less 14 is 48; after a re-rating the verdict starts at column 30.
  EXPECT_EQ(screen->text(13, 8, 71),
            padded("Overall evaluation:   Exceeds expectations - objectives", 71));
  // Everything below the question on row 15 is cleared, including the re-rating's prompt and
  // letter key.
  for (int row = 16; row <= 23; ++row) EXPECT_TRUE(rowIsBlank(*screen, row)) << "row " << row;

  // N leads into the comment editor. F2 pressed there ends the program with status 0 and nothing
  // on standard error.
  terminal->type("N\r");
  ASSERT_TRUE(terminal->waitForText("AREAS NEEDING IMPROVEMENT:")) << terminal->capture().dump();
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
}

// HOUSE.REV belongs to area 16, the last area. Removing it lets areas 1 to 15 run normally, so the
// failure appears only when area 16's description is needed.
TEST_F(AreaPassTest, MissingDescriptionFileEndsTheProgramWithTheMessageLeftReadable) {
  prepareReadyDirectory();
  std::filesystem::remove(dir.path() / "HOUSE.REV");
  start();
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(*terminal, kJane));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, true));
  // Only the letters are given; absences and times late keep their default "0" for the attendance
  // questions under area 6.
  ASSERT_NO_FATAL_FAILURE(rateAreas(*terminal, AreaAnswers{"VVVVVVVVVVVVVVVV"}, 1, 15, false));

  const std::optional<ShownScreen> screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 10, 15, "FILES ARE NOT IN THIS DIRECTORY");
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  // Only the first line of the message blinks; the instructions on rows 12 and 13 do not.
  EXPECT_TRUE(screen->at(10, 15).blink);
  EXPECT_EQ(screen->at(10, 15).foreground, 10);
  EXPECT_EQ(screen->text(12),
            padded("              Please locate the 16 files associated with this"));
  EXPECT_EQ(screen->text(13),
            padded("              this program, move them to this directory and restart."));
  EXPECT_FALSE(screen->at(12, 15).blink);
  // Below it, the two places the file was looked for: here, and the
  // shipped files beside the program.
  const std::string lookedIn = "Looked in:  " + dir.path().string();
  // The second place searched is `share/korvelin` under the parent of the directory that holds the
  // real program binary.
  const std::string andIn =
      "and in:     " + (std::filesystem::canonical(KORVELIN_BINARY).parent_path().parent_path() /
                        "share" / "korvelin")
                           .string();
  // The two "Looked in" lines use the same 14-space indent as the instruction lines above them.
  EXPECT_EQ(screen->text(15), padded(std::string(14, ' ') + lookedIn)) << screen->dump();
  EXPECT_EQ(screen->text(16), padded(std::string(14, ' ') + andIn)) << screen->dump();
  for (int row : {1, 9, 11, 14, 17, 22}) EXPECT_TRUE(rowIsBlank(*screen, row)) << "row " << row;

  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  // An empty status would also differ from "0", so the separate check requires an actual, non-zero
  // status.
  EXPECT_NE(exitStatus(), "0") << "a missing file is a failure";
  EXPECT_NE(exitStatus(), "");
  // Standard error names the missing file itself.
  EXPECT_NE(standardError().find("HOUSE.REV"), std::string::npos) << standardError();
  expectTerminalRestored();

  // Back on the shell's screen the three lines are still there to read.
  const ShownScreen shell = terminal->capture();
  int first = 0;
  for (int row = 1; row <= 25 && first == 0; ++row) {
    if (shell.text(row) == padded("FILES ARE NOT IN THIS DIRECTORY")) first = row;
  }
  ASSERT_NE(first, 0) << shell.dump();
  EXPECT_EQ(shell.text(first + 1), padded("Please locate the 16 files associated with this"));
  EXPECT_EQ(shell.text(first + 2),
            padded("this program, move them to this directory and restart."));
  EXPECT_EQ(shell.text(first + 3), padded(lookedIn));
  EXPECT_EQ(shell.text(first + 4), padded(andIn));
  EXPECT_EQ(shell.text(first + 5), padded("PROGRAM ENDED")) << shell.dump();
}

}  // namespace
}  // namespace korvelin::e2e
