// The command line of the real program, which needs no terminal: --help,
// --version and a refused argument, with standard input and output not a
// terminal, as in a script.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "e2e/tmux_terminal.h"

namespace korvelin::e2e {
namespace {

struct ProgramRun {
  int status = 0;
  std::string out;
  std::string err;
};

// Runs the program with `argument`, standard input from /dev/null and both
// outputs into files.
ProgramRun runWithoutTerminal(const std::string& argument) {
  TempDir dir;
  ProgramRun run;
  runCommand({"sh", "-c", "exec \"$0\" \"$1\" </dev/null >\"$2/out\" 2>\"$2/err\"", KORVELIN_BINARY,
              argument, dir.path().string()},
             &run.status);
  run.out = readFile(dir.path() / "out");
  run.err = readFile(dir.path() / "err");
  return run;
}

TEST(CommandLine, HelpPrintsTheUsageToStandardOutput) {
  const ProgramRun run = runWithoutTerminal("--help");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(run.out.starts_with("Usage: korvelin [--help | --version | --pdf FILE.prn...]\n"))
      << run.out;
  const std::string shipped =
      (std::filesystem::canonical(KORVELIN_BINARY).parent_path().parent_path() / "share" /
       "korvelin")
          .string();
  EXPECT_NE(run.out.find("Shipped description files: " + shipped + "\n"), std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("F2"), std::string::npos);
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << "nothing was drawn";
}

TEST(CommandLine, VersionPrintsTheProjectVersion) {
  const ProgramRun run = runWithoutTerminal("--version");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string("korvelin ") + KORVELIN_VERSION + "\n");
  EXPECT_EQ(run.err, "");
}

TEST(CommandLine, AnyOtherArgumentIsRefusedWithStatusTwo) {
  for (const char* argument : {"--hepl", "-h", "KNOW.REV", ""}) {
    const ProgramRun run = runWithoutTerminal(argument);
    EXPECT_EQ(run.status, 2) << argument;
    EXPECT_EQ(run.out, "") << argument;
    EXPECT_EQ(run.err, std::string("korvelin: unrecognized argument '") + argument +
                           "'\nTry 'korvelin --help' for more information.\n");
  }
}

}  // namespace
}  // namespace korvelin::e2e
