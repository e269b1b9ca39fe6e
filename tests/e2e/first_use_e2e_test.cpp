// First use in an empty directory: the configuration is asked for and saved,
// then the title, the vital statistics with a correction, and the acceptance.

#include "e2e/appraisal_steps.h"
#include "e2e/e2e_fixture.h"

namespace korvelin::e2e {
namespace {

using FirstUseTest = ProgramInTerminal;

// Cells `from` to `to` of `row` are blank on red: an input bar.
void expectBar(const ShownScreen& screen, int row, int from, int to) {
  // Both ends are inclusive, so expectBar(s, 9, 37, 37) checks one cell. Each failing cell is
  // reported with its own row and column.
  for (int column = from; column <= to; ++column) {
    EXPECT_EQ(screen.at(row, column).background, 4) << "bar cell " << row << "," << column;
  }
}

TEST_F(FirstUseTest, SetsUpTheConfigurationThenTakesAndCorrectsTheVitalStatistics) {
  // Only the description files are copied and there is no KORVELIN.CFG, so the program takes the
  // first-use path.
  copyDescriptionFiles(dir.path());
  const std::string date = todaysDateLine();
  start();

  // The three lines on the cleared start-up screen, light green on black.
  std::optional<ShownScreen> screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 1, 1, "The KORVELIN.CFG file does not exist, and we must determine the type");
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(2),
            padded("of printer you will be using with this application.  We will also ask"));
  EXPECT_EQ(screen->text(3), padded("you for your company's name."));
  EXPECT_EQ(screen->at(1, 1).foreground, 10);
  EXPECT_EQ(screen->at(1, 1).background, 0);
  // The cursor stays hidden while the start-up text shows. The printer question below expects it
  // visible again.
  EXPECT_FALSE(screen->cursorVisible);

  // Two seconds later: the printer question with its one-cell red bar.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 9, 15, "Please choose 1 or 2") && cursorAt(s, 9, 37) && s.cursorVisible;
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 3, 10, "Please indicate the type of printer you are using."));
  EXPECT_TRUE(showsAt(*screen, 5, 15, "(1) Epson type of printer."));
  EXPECT_TRUE(showsAt(*screen, 7, 15, "(2) IBM Pro Printer type of printer."));
  EXPECT_EQ(screen->text(1), padded("")) << "the start-up lines are gone";
  expectBar(*screen, 9, 37, 37);
  // Checking the black cells on both sides proves the bar is exactly one cell wide, not just red
  // at column 37.
  EXPECT_EQ(screen->at(9, 36).background, 0);
  EXPECT_EQ(screen->at(9, 38).background, 0);

  terminal->type("1");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) { return showsAt(s, 9, 37, "1"); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  // The typed digit is checked before Enter is sent, while it still shows in the bar, so its
  // white-on-red echo can be seen.
  EXPECT_EQ(screen->at(9, 37).foreground, 15) << "typed white on red";
  EXPECT_EQ(screen->at(9, 37).background, 4);
  terminal->type("\r");

  // The company name in a 35-cell red bar.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 15, 10, "COMPANY: ") && cursorAt(s, 15, 20);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 13, 10,
                      "Please enter your company name - this will be printed on the appraisal."));
  // Columns 20 to 54 make 35 cells, and the black cells at 19 and 55 pin that width.
  expectBar(*screen, 15, 20, 54);
  EXPECT_EQ(screen->at(15, 19).background, 0);
  EXPECT_EQ(screen->at(15, 55).background, 0);
  terminal->type("Acme Tools");
  screen = waitForScreen(*terminal,
                         [](const ShownScreen& s) { return showsAt(s, 15, 20, "Acme Tools"); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->at(15, 20).foreground, 15);
  EXPECT_EQ(screen->at(15, 20).background, 4);
  terminal->type("\r");

  // The title screen in its double-line box waits for a key; by now the
  // configuration is on disk.
  ASSERT_TRUE(terminal->waitForText(" Please press any key to continue."))
      << terminal->capture().dump();
  // Choice 1 is stored as EPSON, with CRLF line ends. The same bytes are expected again at the end
  // to show the correction did not rewrite the file.
  EXPECT_EQ(readFile(dir.path() / "KORVELIN.CFG"), "EPSON\r\nAcme Tools\r\n");
  // waitForText can succeed while the box is still being drawn. Waiting for 300 ms of quiet lets
  // the whole frame arrive before the capture.
  ASSERT_TRUE(terminal->waitForQuiet(std::chrono::milliseconds(300)));
  screen = terminal->capture();
  EXPECT_TRUE(showsAt(*screen, 3, 23, "The Korvelin"));
  EXPECT_EQ(screen->text(1, 1, 3), "╔══");
  // The box spans columns 1 to 79. The space checks that column 80 stays blank.
  EXPECT_EQ(screen->text(1, 78, 3), "═╗ ");
  EXPECT_EQ(screen->text(12, 1, 1), "║");
  EXPECT_EQ(screen->text(12, 79, 1), "║");
  EXPECT_EQ(screen->text(23, 1, 2), "╚═");
  EXPECT_EQ(screen->text(23, 79, 1), "╝");
  EXPECT_TRUE(showsAt(*screen, 21, 40, " Please press any key to continue."));
  terminal->type("x");

  // The vital statistics: the centred heading, the first caption and bar.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 4, 8, "(1) Employee Name:") && cursorAt(s, 4, 40) && s.cursorVisible;
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  // If the date rolled over, the heading would carry a date other than `date`, so the comparison
  // would be meaningless.
  if (todaysDateLine() != date) GTEST_SKIP() << "the date changed while the test ran";
  const std::string heading = "Acme Tools - Vital Statistics - " + date;
  // Between the borders at columns 1 and 79 lie 77 cells for the centred heading, and the trailing
  // space is column 80.
  EXPECT_EQ(screen->text(2), "║" + padded(centredHeading(heading), 77) + "║ ") << screen->dump();
  EXPECT_EQ(screen->text(20, 1, 1), "╚");
  expectBar(*screen, 4, 40, 74);
  EXPECT_EQ(screen->at(4, 75).background, 0);
  // Row 6 is still empty inside the box, so only field 1's caption and bar are drawn at first.
  EXPECT_EQ(screen->text(6), "║" + padded("", 77) + "║ ") << "later fields are asked one by one";

  const VitalStatistics fields{"Jane Doe",   "Accounts Payable Clerk",
                               "03/15/2019", "123-45-6789",
                               "Finance",    "Paul Grant",
                               "Mary Stone", "Controller"};
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(*terminal, fields));
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 22, 5, "Do you need to change a field? (Y/N)") && cursorAt(s, 22, 45);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  constexpr std::array<std::string_view, 8> kCaptions{
      "(1) Employee Name:", "(2) Title",    "(3) Date Hired:", "(4) Soc. Security No.:",
      "(5) Department:",    "(6) Manager:", "(7) Reviewer:",   "(8) Reviewer's Title:"};
  for (std::size_t k = 0; k < kCaptions.size(); ++k) {
    // Captions sit on every second row from 4: k = 0 gives row 4, k = 1 gives row 6 (the field
    // corrected below), and k = 7 gives row 18.
    const int row = 2 * static_cast<int>(k + 1) + 2;
    SCOPED_TRACE("field " + std::to_string(k + 1));
    EXPECT_TRUE(showsAt(*screen, row, 8, kCaptions[k])) << screen->text(row);
    EXPECT_EQ(screen->at(row, 8).foreground, 10);
    EXPECT_EQ(screen->at(row, 8).background, 0);
    // Each value is compared over the full 35-cell bar, so stray characters after it would also
    // fail.
    EXPECT_EQ(screen->text(row, 40, 35), padded(fields[k], 35));
    EXPECT_EQ(screen->at(row, 40).foreground, 15);
    expectBar(*screen, row, 40, 74);
  }

  // One correction: field 2 is typed again in a fresh bar.
  terminal->type("y\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 23, 5, "Which field") && cursorAt(s, 23, 45);
  })) << terminal->capture().dump();
  terminal->type("2\r");
  // Field 2 lives on row 6 (2·2+2), so the cursor at 6,40 shows the right field was reopened.
  screen = waitForScreen(*terminal, [](const ShownScreen& s) { return cursorAt(s, 6, 40); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(6, 40, 35), padded("", 35)) << "the old title is gone from the bar";
  expectBar(*screen, 6, 40, 74);
  // Row 22 held the change question, which must be gone while the field is retyped.
  EXPECT_EQ(screen->text(22), padded("")) << "the question is cleared while the field is typed";
  terminal->type("Senior Clerk\r");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 22, 5, "Do you need to change a field? (Y/N)") && cursorAt(s, 22, 45);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(6, 40, 35), padded("Senior Clerk", 35));
  EXPECT_EQ(screen->text(4, 40, 35), padded("Jane Doe", 35)) << "other fields unchanged";
  // Row 2 must still match the heading drawn at the start. This shows the screen was updated in
  // place rather than redrawn with a new heading.
  EXPECT_EQ(screen->text(2), "║" + padded(centredHeading(heading), 77) + "║ ")
      << "heading not redrawn";

  terminal->type("N\r");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 22, 10, "Data has been accepted.");
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->at(22, 10).foreground, 10);
  // Row 23 held the "Which field" prompt, which must be cleared by the time the data is accepted.
  EXPECT_EQ(screen->text(23), padded(""));

  // After its second the area pass begins, headed by the stored name.
  ASSERT_TRUE(terminal->waitForText("Evaluation of Jane Doe at " + date))
      << terminal->capture().dump();
  // F2 during the area pass ends the program normally, which is why status 0 and an empty standard
  // error are expected.
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
  EXPECT_EQ(readFile(dir.path() / "KORVELIN.CFG"), "EPSON\r\nAcme Tools\r\n") << "written once";
}

}  // namespace
}  // namespace korvelin::e2e
