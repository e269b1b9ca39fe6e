// Faults at the edges of the program, on the real binary in a real terminal:
// a report that cannot be written, a configuration that cannot be written,
// a spooler that is missing or fails, initials that try to leave the
// working directory.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

// What the working directory holds after a first use with the shipped
// files, and `more`.
std::set<std::string> readyDirectoryNamesAnd(std::vector<std::string> more = {}) {
  more.push_back("KORVELIN.CFG");
  return descriptionNamesAnd(more);
}

using ReportWriteFault = FaultSession;

TEST_F(ReportWriteFault, AReadOnlyDirectoryIsToldAndTheAppraisalIsSavedOnceItCanBe) {
  prepareWork();
  writeFile(work() / "AB.prn", "earlier report\r\n");
  // Readable by the unprivileged user, writable by no one but root.
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  ::chmod(work().c_str(), 0555);
  startProgram({"", asUnprivilegedUser()});
  // Told before the title screen; a key goes on.
  ASSERT_NO_FATAL_FAILURE(await("cannot write in the folder"));
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("AB.prn already exists. Replace it? (Y/N)"));
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to type the initials again."));
  const ShownScreen told = terminal->capture();
  EXPECT_EQ(told.text(10, 5, 40), "The report could not be saved in AB.prn:") << told.dump();
  EXPECT_EQ(told.text(11, 5, 17), "Permission denied") << told.dump();
  EXPECT_EQ(readFile(work() / "AB.prn"), "earlier report\r\n");
  EXPECT_EQ(namesIn(work()), readyDirectoryNamesAnd({"AB.prn"})) << "no temporary file";

  // Once the directory may be written, the same appraisal is saved.
  ::chmod(work().c_str(), 0777);
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("What are the initials of the employee ? "));
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("AB.prn already exists. Replace it? (Y/N)"));
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  const std::string report = readFile(work() / "AB.prn");
  EXPECT_TRUE(isWholeReport(report)) << report;
  EXPECT_NE(report.find("Acme Tools - Evaluation Report - "), std::string::npos) << report;
  EXPECT_EQ(namesIn(work()), readyDirectoryNamesAnd({"AB.pdf", "AB.prn", "AB.txt"}));
  expectTerminalRestored();
}

TEST_F(ReportWriteFault, AWriteThatFailsPartWayIsToldAndTheAppraisalIsSavedOnceItCanBe) {
  prepareWork();
  const std::string earlier = "earlier report of the same name\r\n";
  writeFile(work() / "AB.prn", earlier);
  // A file size limit of one block (512 or 1024 bytes, by shell) cuts the
  // report's write short, as a full disk would. Only the soft limit, so the
  // test may lift it again as a user freeing space would.
  startProgram({"ulimit -S -f 1; ", {}});
  const int pid = programPid();
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("AB.prn already exists. Replace it? (Y/N)"));
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to type the initials again."))
      << "status: " << exitStatus();
  const ShownScreen told = terminal->capture();
  EXPECT_EQ(told.text(10, 5, 40), "The report could not be saved in AB.prn:") << told.dump();
  EXPECT_EQ(told.text(11, 5, 14), "File too large") << told.dump();
  EXPECT_EQ(readFile(work() / "AB.prn"), earlier);
  // The unfinished appraisal's recovery file stays until the report is saved.
  EXPECT_EQ(namesIn(work()), readyDirectoryNamesAnd({"AB.prn", "KORVELIN.SAV"}))
      << "no temporary file";

  // Still limited: told again, nothing lost.
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("What are the initials of the employee ? "));
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("AB.prn already exists. Replace it? (Y/N)"));
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to type the initials again."));
  EXPECT_EQ(readFile(work() / "AB.prn"), earlier);

  // The limit lifted: the same appraisal is saved whole.
  rlimit limit{};
  ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, nullptr, &limit), 0);
  limit.rlim_cur = limit.rlim_max;
  ASSERT_EQ(::prlimit(pid, RLIMIT_FSIZE, &limit, nullptr), 0);
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("What are the initials of the employee ? "));
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("AB.prn already exists. Replace it? (Y/N)"));
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  const std::string report = readFile(work() / "AB.prn");
  EXPECT_TRUE(isWholeReport(report)) << report;
  EXPECT_EQ(namesIn(work()), readyDirectoryNamesAnd({"AB.pdf", "AB.prn", "AB.txt"}));
  expectTerminalRestored();
}

// A disk that takes the report file and its text copy but not the larger
// PDF (the file size limit stands for it): the PDF is told with its reason,
// the report file stays, and the recovery file is gone with it written.
// The session goes on after a key; printing would still print.
TEST_F(ReportWriteFault, APdfThatDoesNotFitIsToldAndTheReportStays) {
  prepareWork();
  startProgram({"ulimit -S -f 12; ", {}});
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to continue."));
  const ShownScreen told = terminal->capture();
  EXPECT_EQ(told.text(10, 5, 42), "What are the initials of the employee ? AB") << told.dump();
  EXPECT_EQ(told.text(12, 1, 44), "AB.pdf could not be written: File too large ") << told.dump();
  EXPECT_EQ(told.text(14, 1, 31), "The report is saved in AB.prn. ") << told.dump();
  EXPECT_EQ(told.text(15, 1, 27), "Press any key to continue. ") << told.dump();
  EXPECT_TRUE(isWholeReport(readFile(work() / "AB.prn")));
  EXPECT_FALSE(readFile(work() / "AB.txt").empty());
  EXPECT_EQ(namesIn(work()), readyDirectoryNamesAnd({"AB.prn", "AB.txt"}))
      << "no temporary file, no recovery file";
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
}

using ConfigurationFault = FaultSession;

// No KORVELIN.CFG and a directory the program may not write: the answers are
// not lost. The user is told why, may try again, and once the directory can
// be written (as a user would ask an administrator), the same answers are
// saved; or gives up, which ends the program with one line on standard error.
void answerFirstUseInADirectoryThatCannotBeWritten(TmuxTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForText("The KORVELIN.CFG file does not exist"))
      << terminal.capture().dump();
  // The key ends the message's pause and is the printer question's answer.
  terminal.type("2\r");
  ASSERT_TRUE(terminal.waitForText("COMPANY:")) << terminal.capture().dump();
  terminal.type("Acme Tools\r");
  ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
    return screen.text(20, 10, 31) == "Do you want to try again? (Y/N)" && screen.cursorRow == 20 &&
           screen.cursorColumn == 42;
  })) << terminal.capture().dump();
  const ShownScreen told = terminal.capture();
  EXPECT_EQ(told.text(15, 20, 10), "Acme Tools") << told.dump();
  EXPECT_EQ(told.text(17, 10, 47), "The answers could not be saved in KORVELIN.CFG:")
      << told.dump();
  EXPECT_EQ(told.text(18, 15, 17), "Permission denied") << told.dump();
  EXPECT_EQ(told.at(17, 10).foreground, 10);
}

TEST_F(ConfigurationFault, ADirectoryThatCannotBeWrittenIsToldAndTheAnswersAreSavedOnceItCanBe) {
  copyDescriptionFiles(work());
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  ::chmod(work().c_str(), 0555);
  startProgram({"", asUnprivilegedUser()});
  ASSERT_NO_FATAL_FAILURE(answerFirstUseInADirectoryThatCannotBeWritten(*terminal));
  // Still closed: told again, the question asked afresh.
  terminal->type("y");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.text(20, 42, 1) == "y";
  })) << terminal->capture().dump();
  terminal->type("\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.text(20, 42, 1) == " " && screen.cursorColumn == 42 &&
           screen.text(18, 15, 17) == "Permission denied";
  })) << terminal->capture().dump();
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd()) << "nothing written yet";

  ::chmod(work().c_str(), 0777);
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(await("Please press any key to continue."));
  EXPECT_EQ(readFile(work() / "KORVELIN.CFG"), "IBM\r\nAcme Tools\r\n");
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG"})) << "no temporary file";
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
}

TEST_F(ConfigurationFault, ADirectoryThatCannotBeWrittenEndsWithOneLineOnStandardErrorWhenGivenUp) {
  copyDescriptionFiles(work());
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  ::chmod(work().c_str(), 0555);
  startProgram({"", asUnprivilegedUser()});
  ASSERT_NO_FATAL_FAILURE(answerFirstUseInADirectoryThatCannotBeWritten(*terminal));
  const auto typed = std::chrono::steady_clock::now();
  terminal->type("N\r");
  // No loop back to the questions: the program ends at once.
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
  EXPECT_LT(std::chrono::steady_clock::now() - typed, 5s * timeScale());
  EXPECT_NE(exitStatus(), "0");
  EXPECT_EQ(standardError(), "korvelin: KORVELIN.CFG: Permission denied\n");
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd()) << "no configuration and no temporary file";
  expectTerminalRestored();
}

// A spooler that cannot be had: the report file is written first and
// whole, the user is told why nothing was printed, and the session goes on.
struct SpoolerCase {
  const char* name;
  const char* lpScript;  // empty: no lp on the search path at all
  const char* shown;
};

class SpoolerFault : public FaultSession, public ::testing::WithParamInterface<SpoolerCase> {};

TEST_P(SpoolerFault, TheReportFileIsWholeAndTheUserIsTold) {
  const SpoolerCase& spooler = GetParam();
  prepareWork();
  TempDir bin;
  if (*spooler.lpScript != '\0') {
    writeFile(bin.path() / "lp", std::string("#!/bin/sh\n") + spooler.lpScript + "\n");
    ::chmod((bin.path() / "lp").c_str(), 0755);
  }
  // The program's search path holds nothing but the stand-in (or nothing).
  startProgram({"export PATH=" + shellQuoted(bin.path().string()) + "; ", {}});
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials("P"));
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to start printing."));
  EXPECT_TRUE(isWholeReport(readFile(work() / "AB.prn"))) << "written before printing";
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to continue."));
  const ShownScreen told = terminal->capture();
  // Under valgrind the failed start of lp shows as lp's own status 127:
  // valgrind runs posix_spawn as a fork whose child cannot report back.
  const std::string shown = told.text(10, 5, 76);
  const bool startFailedUnderWrapper =
      *spooler.lpScript == '\0' && !programWrapper().empty() &&
      shown.starts_with("Printing failed: lp ended with status 127");
  if (!startFailedUnderWrapper) {
    EXPECT_EQ(shown.substr(0, std::string(spooler.shown).size()), spooler.shown) << told.dump();
  }
  EXPECT_EQ(told.text(12, 5, 30), "The report is saved in AB.prn.") << told.dump();
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "") << "lp's own complaints stay off the terminal";
  EXPECT_TRUE(isWholeReport(readFile(work() / "AB.prn")));
  EXPECT_EQ(namesIn(work()), readyDirectoryNamesAnd({"AB.pdf", "AB.prn", "AB.txt"}));
  expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpoolerFault,
    ::testing::Values(
        SpoolerCase{"Missing", "", "Printing failed: lp could not be started: No such file"},
        SpoolerCase{"ExitsNonZero", "cat > /dev/null; echo 'lp: printer on fire' >&2; exit 3",
                    "Printing failed: lp ended with status 3"}),
    [](const ::testing::TestParamInfo<SpoolerCase>& tested) {
      return std::string(tested.param.name);
    });

using InitialsFault = FaultSession;

// Types `answer` at the initials prompt and waits for "Redo from start" and
// the prompt again below it.
void expectRefused(TmuxTerminal& terminal, const std::string& answer) {
  const std::string before = terminal.capture().dump();
  terminal.type(answer + "\r");
  EXPECT_TRUE(terminal.waitFor([&](const ShownScreen& screen) {
    const int row = screen.cursorRow;
    return screen.dump() != before && row > 1 &&
           screen.text(row, 1, 40) == "What are the initials of the employee ? " &&
           screen.cursorColumn == 41 && screen.text(row - 1, 1, 15) == "Redo from start";
  })) << terminal.capture().dump();
}

TEST_F(InitialsFault, NamesThatLeaveTheWorkingDirectoryAreRefused) {
  prepareWork();
  // A report name that is a link to a file elsewhere: replacing the report
  // replaces the link, never the file it points to.
  writeFile(dir.path() / "outside.txt", "outside");
  std::filesystem::create_symlink(dir.path() / "outside.txt", work() / "CD.prn");
  const bool tmpXExisted = std::filesystem::exists("/tmp/x.prn");
  startProgram();
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  const std::vector<std::string> refused{
      "../x", "/tmp/x", std::string(300, 'n'), "\"../x\"", "..", "work/../../x", "../work/x"};
  for (const std::string& answer : refused) {
    SCOPED_TRACE(answer.size() > 40 ? std::to_string(answer.size()) + " characters" : answer);
    expectRefused(*terminal, answer);
  }
  terminal->type("CD\r");
  ASSERT_NO_FATAL_FAILURE(await("CD.prn already exists. Replace it? (Y/N)"));
  terminal->type("Y\r");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");

  EXPECT_EQ(namesIn(work()), readyDirectoryNamesAnd({"CD.pdf", "CD.prn", "CD.txt"}));
  EXPECT_FALSE(std::filesystem::is_symlink(work() / "CD.prn"));
  EXPECT_TRUE(isWholeReport(readFile(work() / "CD.prn")));
  EXPECT_EQ(readFile(dir.path() / "outside.txt"), "outside");
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"outside.txt", "status", "stderr.txt",
                                                        "stty.after", "stty.before", "work"}));
  if (!tmpXExisted) {
    EXPECT_FALSE(std::filesystem::exists("/tmp/x.prn"));
  }
  expectTerminalRestored();
}

}  // namespace
}  // namespace korvelin::e2e
