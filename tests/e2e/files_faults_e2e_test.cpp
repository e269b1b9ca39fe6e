// Faults around the program's files and outside names, on the real binary in
// a real terminal: a configuration that is there but cannot be read, a
// report that would replace an earlier one, a terminal name that carries
// escape sequences.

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

mode_t modeOf(const std::filesystem::path& path) {
  struct stat status {};
  EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
  return status.st_mode & 07777;
}

// A configuration the program's user may not read, or a directory it may
// not look into: the program ends at once, without a key, naming the file
// and the reason; the company's file is left exactly as it was.
struct UnreadableCase {
  const char* name;
  mode_t fileMode;  // 0: no configuration file at all
  mode_t directoryMode;
};

class UnreadableConfiguration : public FaultSession,
                                public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableConfiguration, EndsTheProgramNamingTheFileAndLeavesItAlone) {
  const UnreadableCase& c = GetParam();
  const std::string configuration = "IBM\r\nAcme Tools\r\n";
  copyDescriptionFiles(work());
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  if (c.fileMode != 0 || c.directoryMode == 0755) {
    writeFile(work() / "KORVELIN.CFG", configuration);
    ::chmod((work() / "KORVELIN.CFG").c_str(), c.fileMode);
  }
  const std::set<std::string> before = namesIn(work());
  ::chmod(work().c_str(), c.directoryMode);
  startProgram({"", asUnprivilegedUser()});
  // Before the fix the first-use questions came up and waited for answers.
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
  ::chmod(work().c_str(), 0755);
  EXPECT_EQ(exitStatus(), "1");
  EXPECT_EQ(standardError(), "korvelin: KORVELIN.CFG: Permission denied\n");
  EXPECT_EQ(namesIn(work()), before) << "nothing written, no temporary file";
  if (before.count("KORVELIN.CFG") != 0) {
    EXPECT_EQ(modeOf(work() / "KORVELIN.CFG"), c.fileMode);
    ::chmod((work() / "KORVELIN.CFG").c_str(), 0644);
    EXPECT_EQ(readFile(work() / "KORVELIN.CFG"), configuration);
  }
  expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnreadableConfiguration,
    ::testing::Values(UnreadableCase{"FileOfMode000", 0000, 0755},
                      // Searchable but not readable: the exact name is
                      // missing, and the letter-case variants cannot be listed.
                      UnreadableCase{"DirectoryThatCannotBeListed", 0, 0311},
                      UnreadableCase{"DirectoryThatCannotBeEntered", 0, 0300}),
    [](const ::testing::TestParamInfo<UnreadableCase>& tested) {
      return std::string(tested.param.name);
    });

using ReportReplaceQuestion = FaultSession;

// An earlier AB.prn (another employee with the same initials): the question
// below the prompt; N keeps it and asks for the initials again; Y replaces it.
TEST_F(ReportReplaceQuestion, NoKeepsTheEarlierReportAndYesReplacesIt) {
  prepareWork();
  const std::string earlier = "John Smith's report\r\n";
  writeFile(work() / "AB.prn", earlier);
  startProgram();
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  const std::string question = "AB.prn already exists. Replace it? (Y/N) ";
  const auto asked = [&](const ShownScreen& screen) {
    return screen.text(12, 1, 41) == question && screen.cursorRow == 12 &&
           screen.cursorColumn == 42;
  };
  terminal->type("AB\r");
  ASSERT_TRUE(terminal->waitFor(asked)) << terminal->capture().dump();
  const ShownScreen shown = terminal->capture();
  EXPECT_EQ(shown.text(10, 5, 42), "What are the initials of the employee ? AB") << shown.dump();
  EXPECT_EQ(shown.text(11, 1, 80), std::string(80, ' '));
  EXPECT_EQ(shown.at(12, 1).foreground, 10);
  EXPECT_EQ(shown.at(12, 1).background, 0);

  terminal->type("n\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.text(10, 5, 40) == "What are the initials of the employee ? " &&
           screen.cursorRow == 10 && screen.cursorColumn == 45 &&
           screen.text(12, 1, 80) == std::string(80, ' ');
  })) << terminal->capture().dump();
  EXPECT_EQ(readFile(work() / "AB.prn"), earlier);

  terminal->type("AB\r");
  ASSERT_TRUE(terminal->waitFor(asked)) << terminal->capture().dump();
  terminal->type("y\r");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  EXPECT_TRUE(isWholeReport(readFile(work() / "AB.prn")));
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "AB.pdf", "AB.prn", "AB.txt"}))
      << "no temporary file";
  expectTerminalRestored();
}

using AccentedInitials = FaultSession;

// Initials typed with accents in a UTF-8 terminal name the report in UTF-8,
// as they were typed and shown (Éü.prn), never in code page 437's bytes
// (\220\201.prn), which no listing can show; an earlier file of that name
// is asked about under the same name.
TEST_F(AccentedInitials, NameTheReportInTheTerminalsUtf8) {
  const std::string typed = "\xc3\x89\xc3\xbc";  // Éü
  const std::string fileName = typed + ".prn";
  prepareWork();
  const std::string earlier =
      "Emil \xc3\x9c"
      "bel's report\r\n";
  writeFile(work() / fileName, earlier);
  startProgram();
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  terminal->typeBytes(typed + "\r");
  const std::string question = fileName + " already exists. Replace it? (Y/N)";
  ASSERT_TRUE(terminal->waitFor([&](const ShownScreen& screen) {
    return screen.text(12, 1, 40) == question && screen.cursorRow == 12;
  })) << terminal->capture().dump();
  EXPECT_EQ(terminal->capture().text(10, 5, 42),
            "What are the initials of the employee ? " + typed);
  terminal->type("y\r");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  EXPECT_EQ(namesIn(work()),
            descriptionNamesAnd({"KORVELIN.CFG", typed + ".pdf", fileName, typed + ".txt"}));
  EXPECT_TRUE(isWholeReport(readFile(work() / fileName)));
  expectTerminalRestored();
}

using HostileTerminalName = FaultSession;

// A TERM that names no terminal and carries a window-title sequence and a
// long tail: the message shows it escaped and cut, and the window keeps its
// title. Standard error goes to the pane here, as it does for a user.
TEST_F(HostileTerminalName, IsShownEscapedAndCutAndSetsNoTitle) {
  const std::string term = "\x1b]2;PWNED\x07" + std::string(300, 'x');
  const std::string script = "printf 'SHELL-MARKER\\n'; TERM=" + shellQuoted(term) + " " +
                             programWrapper() + shellQuoted(program_) +
                             "; echo $? > status; printf 'PROGRAM ENDED\\n'; sleep 3600";
  terminal = std::make_unique<TmuxTerminal>(
      TmuxTerminal::Options{dir.path(), script, {"LANG=C.UTF-8"}, 80, 25});
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "1");
  const ShownScreen shown = terminal->capture();
  std::string text;
  for (int row = 1; row <= 25; ++row) text += shown.text(row, 1, 80);
  const std::string expected = "korvelin: no terminal description for TERM=\\x1b]2;PWNED\\x07" +
                               std::string(54, 'x') + "...";
  std::string joined;  // the rows without the padding of the wrapped line
  for (char ch : text) {
    if (ch != ' ') joined += ch;
  }
  std::string expectedJoined;
  for (char ch : expected) {
    if (ch != ' ') expectedJoined += ch;
  }
  EXPECT_NE(joined.find(expectedJoined + "PROGRAMENDED"), std::string::npos) << shown.dump();
  EXPECT_EQ(terminal->paneTitle().find("PWNED"), std::string::npos) << terminal->paneTitle();
}

}  // namespace
}  // namespace korvelin::e2e
