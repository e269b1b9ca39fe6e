// One whole appraisal from an empty directory to the report file.

#include <sys/stat.h>

#include "e2e/appraisal_steps.h"
#include "e2e/e2e_fixture.h"
#include "e2e/expected_report.h"

namespace korvelin::e2e {
namespace {

// In an 80 x 25 window, and in the 80 x 24 that terminals open with and
// that a tmux or screen pane in an 80 x 25 window has: the same screens,
// the same report, byte for byte.
class WholeAppraisalTest : public ProgramInTerminal, public ::testing::WithParamInterface<int> {
 protected:
  void SetUp() override { paneRows = GetParam(); }
};
INSTANTIATE_TEST_SUITE_P(WindowRows, WholeAppraisalTest, ::testing::Values(25, 24),
                         [](const ::testing::TestParamInfo<int>& rows) {
                           return "Rows" + std::to_string(rows.param);
                         });

// The text of a PDF as pdftotext reads it, each run of spaces made one, so
// that the layout of the columns does not matter.
std::string pdfTextOf(const std::filesystem::path& pdf) {
  int status = -1;
  const std::string text =
      runCommand({"pdftotext", "-layout", "-enc", "UTF-8", pdf.string(), "-"}, &status);
  EXPECT_EQ(status, 0) << pdf;
  std::string squeezed;
  for (const char c : text) {
    if (c == ' ' && !squeezed.empty() && squeezed.back() == ' ') continue;
    squeezed += c;
  }
  return squeezed;
}

struct ConversionRun {
  int status = -1;
  std::string out;
  std::string err;
};

// `korvelin --pdf FILE` in `folder`, standard input from /dev/null and
// both outputs into files, as from a script.
ConversionRun convertWithoutTerminal(const std::filesystem::path& folder, const std::string& file) {
  TempDir record;
  ConversionRun run;
  runCommand(
      {"sh", "-c", "cd \"$1\" && exec \"$0\" --pdf \"$2\" </dev/null >\"$3/out\" 2>\"$3/err\"",
       KORVELIN_BINARY, folder.string(), file, record.path().string()},
      &run.status);
  run.out = readFile(record.path() / "out");
  run.err = readFile(record.path() / "err");
  return run;
}

constexpr std::string_view kImprovement =
    "Needs to plan the weekly schedule earlier and to share it with the whole team before Monday.";
constexpr std::string_view kImprovementLine1 =
    "Needs to plan the weekly schedule earlier and to share it with the";
constexpr std::string_view kImprovementLine2 = "whole team before Monday.";

TEST_P(WholeAppraisalTest, FromAnEmptyDirectoryToTheReportFile) {
  copyDescriptionFiles(dir.path());
  const std::string date = todaysDateLine();
  start();

  // Set-up: a key during the two-second pause is the printer answer.
  ASSERT_TRUE(terminal->waitForText("you for your company's name.")) << terminal->capture().dump();
  terminal->type("2");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 9, 15, "Please choose 1 or 2") && showsAt(s, 9, 37, "2");
  })) << terminal->capture().dump();
  terminal->type("\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 15, 20); }))
      << terminal->capture().dump();
  terminal->type("Baker, Lane & Co.\r");
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(*terminal));
  // A name with a comma is kept whole as a quoted field.
  EXPECT_EQ(readFile(dir.path() / "KORVELIN.CFG"), "IBM\r\n\"Baker, Lane & Co.\"\r\n");

  const VitalStatistics vitals{"Jane Doe",   "Accounts Payable Clerk",
                               "03/15/2019", "123-45-6789",
                               "Finance",    "Paul Grant",
                               "Mary Stone", "Controller"};
  std::optional<ShownScreen> screen =
      waitForScreen(*terminal, [](const ShownScreen& s) { return cursorAt(s, 4, 40); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  if (todaysDateLine() != date) GTEST_SKIP() << "the date changed while the test ran";
  EXPECT_NE(screen->text(2).find("Baker, Lane & Co. - Vital Statistics - " + date),
            std::string::npos)
      << "the whole name is read back\n"
      << screen->dump();
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(*terminal, vitals));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(*terminal, true));

  // E 4, V 3, G 2, F 1: seven E, five V, three G and one F make 50.
  const AreaAnswers answers{"EVGEVGEEVVGEEVEF", "12", "3"};
  ASSERT_NO_FATAL_FAILURE(rateAreas(*terminal, answers, 1, 16, false));
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 15, 18, "Do you need to change a field? (Y/N)") && cursorAt(s, 15, 55);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 13, 8, "Overall evaluation: Exceeds expectations - objectives"));

  // Area 3 re-rated from G to U: 50 - 12 = 38.
  terminal->type("Y\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 17, 20); }))
      << terminal->capture().dump();
  terminal->type("3\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return showsRatingPrompt(s, 3); }))
      << terminal->capture().dump();
  terminal->type("U\r");
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 15, 18, "Do you need to change a field? (Y/N)") && cursorAt(s, 15, 55) &&
           showsAt(s, 6, 4, "(3) QUANTITY ....... Unacceptable ");
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(*screen, 13, 8, "Overall evaluation:   Satisfactory - meets objectives"));
  ASSERT_NO_FATAL_FAILURE(leaveSummary(*terminal));

  // Strengths: two lines, then Up to the first before Esc; the count still
  // takes in the second line.
  ASSERT_NO_FATAL_FAILURE(
      writeComments(*terminal, kImprovement, "Always on time.\rHelps new staff.", {"Up"}));
  screen = waitForScreen(
      *terminal, [](const ShownScreen& s) { return showsAt(s, 1, 1, "Needs Improvement"); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  const std::vector<std::string> listing{"Needs Improvement",
                                         "",
                                         std::string(kImprovementLine1),
                                         std::string(kImprovementLine2),
                                         "",
                                         "Strengths",
                                         "",
                                         "Always on time.",
                                         "Helps new staff.",
                                         ""};
  for (std::size_t i = 0; i < listing.size(); ++i) {
    EXPECT_EQ(screen->text(static_cast<int>(i) + 1), padded(listing[i])) << screen->dump();
  }

  // The choice typed while the listing shows ends its second and is read
  // by the output choice.
  ASSERT_NO_FATAL_FAILURE(chooseOutput(*terminal, "A", "JD"));
  screen = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 9, 5, "Do you want to review another person? ") && cursorAt(s, 9, 44);
  });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(7),
            "║" + padded("   The evaluation of Jane Doe has been completed.", 77) + "║ ");
  EXPECT_EQ(screen->text(5, 1, 1), "╔");
  EXPECT_EQ(screen->text(12, 1, 1), "╚");
  for (int row = 1; row <= 4; ++row) EXPECT_EQ(screen->text(row), padded("")) << "row " << row;

  const std::filesystem::path report = dir.path() / "JD.prn";
  ReportContent content;
  content.companyName = "Baker, Lane & Co.";
  content.dateLine = date;
  content.vitals = vitals;
  content.ratingLetters = "EVUEVGEEVVGEEVEF";
  content.absences = 12;
  content.timesLate = 3;
  content.overallEvaluation = "Satisfactory - meets objectives";
  content.improvementLines = {std::string(kImprovementLine1), std::string(kImprovementLine2), ""};
  content.strengthLines = {"Always on time.", "Helps new staff.", ""};
  const std::vector<std::string> expectedLines = expectedReportLines(content, " ");
  const std::string written = readFile(report);
  EXPECT_EQ(written, joinedWithCrLf(expectedLines));
  // Line by line as well, so a difference names its line.
  std::size_t start = 0;
  for (std::size_t i = 0; i < expectedLines.size(); ++i) {
    const std::size_t end = written.find("\r\n", start);
    ASSERT_NE(end, std::string::npos) << "the file ends before line " << i + 1;
    EXPECT_EQ(written.substr(start, end - start), expectedLines[i]) << "line " << i + 1;
    start = end + 2;
  }
  struct stat status {};
  ASSERT_EQ(::stat(report.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u) << "only the owner may read the report";

  // Its copies beside it: the text as UTF-8 lines ended by LF, without the
  // printer's codes and the form feed, and the PDF, whose text shows the
  // employee line.
  std::string expectedText;
  for (std::size_t i = 0; i + 1 < expectedLines.size(); ++i) {
    std::string line = expectedLines[i];
    for (const char* code : {"\x1bG", "\x1bH"}) {
      for (std::size_t at; (at = line.find(code)) != std::string::npos;) line.erase(at, 2);
    }
    expectedText += line + "\n";
  }
  EXPECT_EQ(readFile(dir.path() / "JD.txt"), expectedText);
  const std::string pdfText = pdfTextOf(dir.path() / "JD.pdf");
  EXPECT_NE(pdfText.find("Employee : Jane Doe Position: Accounts Payable Clerk"), std::string::npos)
      << pdfText;
  for (const char* copy : {"JD.pdf", "JD.txt"}) {
    ASSERT_EQ(::stat((dir.path() / copy).c_str(), &status), 0) << copy;
    EXPECT_EQ(status.st_mode & 0777, 0600u) << copy;
  }

  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_NE(entry.path().filename().string().front(), '.')
        << "temporary file left behind: " << entry.path();
  }

  // The copies made again from the report file alone, without a terminal;
  // a file that is no report is refused.
  const std::string text = readFile(dir.path() / "JD.txt");
  std::filesystem::remove(dir.path() / "JD.pdf");
  std::filesystem::remove(dir.path() / "JD.txt");
  writeFile(dir.path() / "notes.prn", "Dear Sir,\r\n");
  const ConversionRun good = convertWithoutTerminal(dir.path(), "JD.prn");
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out + good.err, "");
  EXPECT_EQ(readFile(dir.path() / "JD.txt"), text);
  EXPECT_EQ(pdfTextOf(dir.path() / "JD.pdf"), pdfText);
  EXPECT_EQ(readFile(report), written) << "the report file is only read";
  const ConversionRun refused = convertWithoutTerminal(dir.path(), "notes.prn");
  EXPECT_EQ(refused.status, 1);
  EXPECT_TRUE(refused.err.starts_with("korvelin: notes.prn: not a report written by Korvelin: "))
      << refused.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "notes.pdf"));
}

}  // namespace
}  // namespace korvelin::e2e
