// Printing through the spooler's lp command, with a stand-in lp first on the
// search path that keeps what it was given, and stand-ins for the CUPS tools
// that say what the queue takes.

#include <sys/stat.h>

#include <cstdlib>

#include "e2e/appraisal_steps.h"
#include "e2e/e2e_fixture.h"
#include "e2e/expected_report.h"
#include "e2e/stand_in_cups.h"

namespace korvelin::e2e {
namespace {

// An `lp` that keeps its arguments and its standard input in files of its
// own directory, talks on both its outputs as the real one does, then ends
// with the given status; the default queue is of the kind given.
class StandInLp {
 public:
  // Writes a shell script named lp into its own bin directory. The script saves its arguments one
  // per line in args and copies its standard input into job. It then prints a line marked LP-NOISE
  // on each output, so tests can check that neither reaches the screen, and exits with exitStatus.
  // The CUPS tool scripts written beside it decide which queue kind the program sees.
  explicit StandInLp(int exitStatus, StandInQueue queue = StandInQueue::PassThrough) {
    std::filesystem::create_directory(dir_.path() / "bin");
    const std::filesystem::path script = dir_.path() / "bin" / "lp";
    writeFile(script,
              "#!/bin/sh\n"
              "printf '%s\\n' \"$@\" > " +
                  shellQuoted((dir_.path() / "args").string()) + "\n" + "cat > " +
                  shellQuoted((dir_.path() / "job").string()) + "\n" +
                  "echo 'request id is LP-NOISE-1 (1 file(s))'\n"
                  "echo 'lp: LP-NOISE-2' >&2\n"
                  "exit " +
                  std::to_string(exitStatus) + "\n");
    // Without the execute bit the program could not run this lp.
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    writeStandInCupsTools(dir_.path() / "bin", queue);
  }
  // The search path of the program's pane, this lp first.
  std::string pathVariable() const {
    // If PATH is unset, /usr/bin:/bin is used so the program still finds the other tools; the bin
    // directory is put first so this lp wins over any real one.
    const char* path = std::getenv("PATH");
    return "PATH=" + (dir_.path() / "bin").string() + ":" + (path ? path : "/usr/bin:/bin");
  }
  // The job file appears only once the script has run, so this tells whether lp was started at
  // all.
  bool received() const { return std::filesystem::exists(dir_.path() / "job"); }
  std::string job() const { return readFile(dir_.path() / "job"); }
  std::string arguments() const { return readFile(dir_.path() / "args"); }

 private:
  TempDir dir_;
};

const VitalStatistics kVitals{"Jane Doe", "Clerk",      "03/15/2019", "123-45-6789",
                              "Finance",  "Paul Grant", "Mary Stone", "Controller"};
// Eight G, four V, four F: 16 + 12 + 4 = 32.
const AreaAnswers kAnswers{"GVGFGVGFGVGFGVGF", "1", "0"};

ReportContent reportContent(const std::string& date) {
  ReportContent content;
  content.companyName = "Acme Tools";
  content.dateLine = date;
  content.vitals = kVitals;
  content.ratingLetters = kAnswers.letters;
  content.absences = 1;
  content.timesLate = 0;
  content.overallEvaluation = "Satisfactory - meets objectives";
  // Both sections ended with Esc at once: count 1, so two blank lines each.
  content.improvementLines = {"", ""};
  content.strengthLines = {"", ""};
  return content;
}

class PrintingTest : public ProgramInTerminal {
 protected:
  // From the start to the printer's "Press any key" screen, with the
  // printer chosen and the initials AB typed.
  void runToPrinterPrompt(const StandInLp& lp) {
    prepareReadyDirectory("Acme Tools");
    // Taken before start so that the expected report's date line matches what the program prints.
    date = todaysDateLine();
    start({lp.pathVariable()});
    ASSERT_NO_FATAL_FAILURE(runToOutputChoice(*terminal, kVitals, kAnswers));
    ASSERT_NO_FATAL_FAILURE(chooseOutput(*terminal, "P", "AB"));
    const std::optional<ShownScreen> screen = waitForScreen(*terminal, [](const ShownScreen& s) {
      return showsAt(s, 12, 5, "Press any key to start printing.");
    });
    ASSERT_TRUE(screen) << terminal->capture().dump();
    EXPECT_EQ(screen->text(10), padded("    Please make sure the printer is on and ready!"));
    // If the day changes mid-run the program's date line no longer matches date, so the expected
    // report could not match.
    if (todaysDateLine() != date) GTEST_SKIP() << "the date changed while the test ran";
  }

  // The file copy and the printer copy of the report differ only in the second argument to
  // expectedReportLines (here " ", at the printer "").
  std::string expectedFile() const {
    return joinedWithCrLf(expectedReportLines(reportContent(date), " "));
  }

  std::string date;
};

TEST_F(PrintingTest, SendsTheEpsonSetUpCodesAndTheReportToLp) {
  const StandInLp lp(0);
  ASSERT_NO_FATAL_FAILURE(runToPrinterPrompt(lp));
  // GTEST_SKIP inside the helper only leaves the helper, so the test must return itself.
  if (IsSkipped()) return;
  // The report file is written before the printer is asked for.
  EXPECT_EQ(readFile(dir.path() / "AB.prn"), expectedFile());
  EXPECT_FALSE(lp.received()) << "nothing is printed before the key";

  terminal->type("x");
  const std::optional<ShownScreen> completion = waitForScreen(*terminal, [](const ShownScreen& s) {
    return showsAt(s, 9, 5, "Do you want to review another person? ") && cursorAt(s, 9, 44);
  });
  ASSERT_TRUE(completion) << terminal->capture().dump();
  // The script wrote LP-NOISE on both outputs; its absence shows the program keeps lp's output off
  // the terminal.
  EXPECT_FALSE(completion->contains("LP-NOISE")) << "lp's own output stays off the screen\n"
                                                 << completion->dump();

  const std::vector<std::string> printerLines = expectedReportLines(reportContent(date), "");
  for (const std::string& line : printerLines) {
    // If a line reached 80 columns, the expected text below would not account for line breaking,
    // so the comparison would be meaningless.
    ASSERT_LT(printedColumns(line), 80) << "this data must need no 80-column breaking: " << line;
  }
  const std::string epson{27, 77, 27, 120, 1, 27, 107, 0, 27, 108, 8, 27, 81, 96};
  const std::string job = lp.job();
  // The prefix is checked first so that a mismatch in the set-up codes is reported on its own,
  // before the whole job is compared.
  EXPECT_EQ(job.substr(0, epson.size() + 2), epson + "\r\n")
      << "set-up codes, then the empty first line";
  // The set-up codes come with no separator, and are then followed by the report lines joined with
  // CRLF.
  EXPECT_EQ(job, epson + joinedWithCrLf(printerLines));
  // The printf in the script puts each argument on its own line: -s, -o, raw.
  EXPECT_EQ(lp.arguments(), "-s\n-o\nraw\n");

  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
  EXPECT_FALSE(terminal->capture().contains("LP-NOISE"));
}

TEST_F(PrintingTest, FailedPrintingIsShownAndTheSessionGoesOnWithTheFileKept) {
  // A non-zero status from lp must lead to the failure screen instead of the completion question.
  const StandInLp lp(1);
  ASSERT_NO_FATAL_FAILURE(runToPrinterPrompt(lp));
  if (IsSkipped()) return;
  terminal->type("x");

  const std::optional<ShownScreen> screen = waitForScreen(
      *terminal, [](const ShownScreen& s) { return showsAt(s, 10, 5, "Printing failed:"); });
  ASSERT_TRUE(screen) << terminal->capture().dump();
  EXPECT_EQ(screen->text(10), padded("    Printing failed: lp ended with status 1"))
      << screen->dump();
  EXPECT_EQ(screen->text(12), padded("    The report is saved in AB.prn."));
  EXPECT_EQ(screen->text(14), padded("    Press any key to continue."));
  EXPECT_FALSE(screen->contains("LP-NOISE")) << "lp's own output stays off the screen";
  EXPECT_TRUE(lp.received());
  EXPECT_EQ(readFile(dir.path() / "AB.prn"), expectedFile()) << "the report file is complete";
  // The report file stays readable by the owner alone even when printing fails.
  struct stat status {};
  ASSERT_EQ(::stat((dir.path() / "AB.prn").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);

  terminal->type("x");
  // The key on the failure screen leads on to the usual completion screen, with the cursor waiting
  // for the answer to the review question.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 7, 5, "The evaluation of Jane Doe has been completed.") && cursorAt(s, 9, 44);
  })) << terminal->capture().dump();
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
  EXPECT_FALSE(terminal->capture().contains("LP-NOISE"));
}

TEST_F(PrintingTest, AQueueWithADriverGetsTheReportsPdfAsADocument) {
  // With a driver queue, the job sent is the PDF the program saved beside the report, not the raw
  // report with its set-up codes.
  const StandInLp lp(0, StandInQueue::PdfDriver);
  ASSERT_NO_FATAL_FAILURE(runToPrinterPrompt(lp));
  if (IsSkipped()) return;
  EXPECT_EQ(readFile(dir.path() / "AB.prn"), expectedFile());
  terminal->type("x");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 9, 5, "Do you want to review another person? ") && cursorAt(s, 9, 44);
  })) << terminal->capture().dump();
  const std::string job = lp.job();
  EXPECT_TRUE(job.starts_with("%PDF-")) << job.substr(0, 40);
  EXPECT_EQ(job, readFile(dir.path() / "AB.pdf")) << "the PDF saved beside the report";
  // This differs from the raw case only in the -o value, which names the document format instead
  // of raw.
  EXPECT_EQ(lp.arguments(), "-s\n-o\ndocument-format=application/pdf\n");
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
}

}  // namespace
}  // namespace korvelin::e2e
