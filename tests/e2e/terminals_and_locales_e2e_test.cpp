// The windows, terminal types and locales users start the program in: a
// window too small for it, a terminal without colours, a Latin-1 locale,
// characters that the screen's code page cannot hold.

#include <algorithm>

#include "e2e/appraisal_steps.h"
#include "e2e/e2e_fixture.h"
#include "e2e/expected_report.h"
#include "support/generated_locale.h"

namespace korvelin::e2e {
namespace {

using TerminalsAndLocalesTest = ProgramInTerminal;

// Used both as the condition to wait for and as a check on a single capture afterwards.
bool showsTitleScreen(const ShownScreen& screen) {
  return showsAt(screen, 21, 41, "Please press any key to continue.");
}

TEST_F(TerminalsAndLocalesTest, SmallWindowNamesBothSizesDropsKeysAndStillEndsWithF2) {
  prepareReadyDirectory();
  // Set before start() so the program finds the small window from its very first screen.
  paneColumns = 70;
  paneRows = 20;
  start();
  ASSERT_TRUE(terminal->waitForText("Please make the window at least 80 x 24 (it is 70 x 20)."))
      << terminal->capture().dump();
  // A Space at the notice would pass the title screen unseen once the
  // window is big enough.
  terminal->type(" ");
  // The notice must show the new size, so it is redrawn on each resize and not only at start.
  terminal->resize(75, 20);
  ASSERT_TRUE(terminal->waitForText("Please make the window at least 80 x 24 (it is 75 x 20)."))
      << terminal->capture().dump();
  terminal->resize(80, 24);
  // If the Space had been kept, this screen would already have been passed, and the check below
  // would fail.
  ASSERT_TRUE(terminal->waitFor(showsTitleScreen)) << terminal->capture().dump();
  ASSERT_TRUE(terminal->waitForQuiet());
  ShownScreen screen = terminal->capture();
  EXPECT_TRUE(showsTitleScreen(screen)) << "the Space was dropped\n" << screen.dump();
  EXPECT_EQ(screen.at(1, 1).glyph, "╔");
  EXPECT_EQ(screen.at(23, 79).glyph, "╝");

  // Too small again: F2 still ends the program.
  terminal->resize(60, 15);
  ASSERT_TRUE(terminal->waitForText("Please make the window at least 80 x 24 (it is 60 x 15)."))
      << terminal->capture().dump();
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
}

TEST_F(TerminalsAndLocalesTest, ResizedFrom24To25RowsRepaintsTheSameScreen) {
  prepareReadyDirectory();
  paneRows = 24;
  start();
  ASSERT_TRUE(terminal->waitFor(showsTitleScreen)) << terminal->capture().dump();
  ASSERT_TRUE(terminal->waitForQuiet());
  // capture() always pads to 25 rows, so both dumps cover row 25, and equality means the added row
  // stays blank.
  const std::string in24Rows = terminal->capture().dump();
  terminal->resize(80, 25);
  ASSERT_TRUE(terminal->waitForQuiet());
  EXPECT_EQ(terminal->capture().dump(), in24Rows);
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
}

TEST_F(TerminalsAndLocalesTest, Vt220ShowsTheInputBarsInReverseVideo) {
  prepareReadyDirectory();
  paneRows = 24;
  // vt220 is given as the terminal type, and the test expects reverse video instead of colour.
  start({}, "vt220");
  ASSERT_TRUE(terminal->waitForText("Please press any key to continue."))
      << terminal->capture().dump();
  terminal->type("x");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 4, 40); }))
      << terminal->capture().dump();
  terminal->type("Jo");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return showsAt(s, 4, 40, "Jo"); }))
      << terminal->capture().dump();
  const ShownScreen screen = terminal->capture();
  // The bar stands out from the black, under the typed text and beyond it.
  EXPECT_TRUE(screen.at(4, 40).reverse) << screen.dump();
  EXPECT_TRUE(screen.at(4, 45).reverse);
  EXPECT_FALSE(screen.at(4, 20).reverse) << "the labels are plain";
  // -1 means no SGR colour was set for this cell at all.
  EXPECT_EQ(screen.at(4, 40).background, -1) << "no colours are sent";
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(standardError(), "");
}

TEST_F(TerminalsAndLocalesTest, CharacterTheCodePageLacksRingsTheBellAndChangesNothing) {
  prepareReadyDirectory();
  start();
  ASSERT_TRUE(terminal->waitForText("Please press any key to continue."))
      << terminal->capture().dump();
  terminal->type("x");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 4, 40); }))
      << terminal->capture().dump();
  const std::filesystem::path output = dir.path() / "output.bin";
  // Appends every byte the program writes from now on, so a BEL can be counted even though it
  // never shows on the screen.
  terminal->recordOutput(output);
  // The three characters between A and B take two, three and three bytes; each is refused, so only
  // A and B move the cursor, from column 40 to 42.
  terminal->type(
      "A\xc5\x81\xe2\x82\xac\xe4\xb8\xad"
      "B");  // A, L stroke, euro, a CJK character, B
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 4, 40, "AB ") && cursorAt(s, 4, 42);
  })) << terminal->capture().dump();
  terminal->type("\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 6, 40); }))
      << terminal->capture().dump();
  // After Enter the field still holds "AB", and the refused characters have left nothing in it.
  EXPECT_TRUE(showsAt(terminal->capture(), 4, 40, "AB ")) << terminal->capture().dump();
  const std::string sent = readFile(output);
  EXPECT_NE(std::count(sent.begin(), sent.end(), '\a'), 0) << "the bell rang";
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
}

// A Latin-1 terminal sends é as the one byte 233; the report holds it as
// code page 437's 130, as from a UTF-8 terminal.
TEST_F(TerminalsAndLocalesTest, Latin1TerminalKeepsAccentedLettersInTheReport) {
  std::string whyNot;
  const std::optional<testing::GeneratedLocale> latin1 =
      testing::generatedLocale("ISO-8859-1", &whyNot);
  // Skips when a Latin-1 locale cannot be generated on this machine, and prints the reason.
  if (!latin1) GTEST_SKIP() << "no ISO-8859-1 locale: " << whyNot;
  prepareReadyDirectory("Acme Tools");
  // Taken before the start and compared again at the end, so a run that crosses midnight is
  // skipped instead of failed.
  const std::string date = todaysDateLine();
  start({"LOCPATH=" + latin1->directory, "LC_ALL=" + latin1->name});
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));

  const VitalStatistics typed{"Caf\xe9", "Clerk",      "03/15/2019", "123-45-6789",
                              "Finance", "Paul Grant", "Mary Stone", "Controller"};
  for (std::size_t k = 0; k < typed.size(); ++k) {
    // Each field sits two rows below the one before: k = 0 gives row 4 and k = 7 gives row 18,
    // always at column 40.
    const int row = 2 * static_cast<int>(k + 1) + 2;
    ASSERT_TRUE(terminal->waitFor([&](const ShownScreen& s) { return cursorAt(s, row, 40); }))
        << "field " << k + 1 << "\n"
        << terminal->capture().dump();
    // Sent as raw bytes, so "Caf\xe9" reaches the program as Latin-1, with é as the single byte
    // 233.
    terminal->typeBytes(typed[k] + "\r");
  }
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, true));
  const AreaAnswers answers{"GGGGGGGGGGGGGGGG", "0", "0"};
  ASSERT_NO_FATAL_FAILURE(rateAreas(*terminal, answers, 1, 16, false));
  ASSERT_NO_FATAL_FAILURE(leaveSummary(*terminal));
  ASSERT_NO_FATAL_FAILURE(writeComments(*terminal, "", ""));
  // Waits until the output choice prompt is ready at row 12 before answering it.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 12, 5, "Choice ") && cursorAt(s, 12, 14);
  })) << terminal->capture().dump();
  ASSERT_NO_FATAL_FAILURE(chooseOutput(*terminal, "A", "CA"));
  ASSERT_TRUE(terminal->waitForText("Do you want to review another person?"))
      << terminal->capture().dump();
  if (todaysDateLine() != date) GTEST_SKIP() << "the date changed while the test ran";

  const std::string report = readFile(dir.path() / "CA.prn");
  EXPECT_NE(report.find("Caf\x82"), std::string::npos) << "e acute as code page 437's 130";
  ReportContent content;
  content.companyName = "Acme Tools";
  content.dateLine = date;
  content.vitals = typed;
  // Every field is expected as typed except the name, whose é is stored as 130.
  content.vitals[0] = "Caf\x82";
  content.ratingLetters = answers.letters;
  content.overallEvaluation = "Satisfactory - meets objectives";
  content.improvementLines = {"", ""};
  content.strengthLines = {"", ""};
  // The whole report must match byte for byte, with CR LF line endings.
  EXPECT_EQ(report, joinedWithCrLf(expectedReportLines(content, " ")));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
}

}  // namespace
}  // namespace korvelin::e2e
