// Stop and continue from a real interactive shell with job control: the
// program gives the terminal back while it is stopped, exactly as on exit,
// and takes it again (modes and the whole screen) when it goes on.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

struct ShellCase {
  const char* name;
  const char* command;  // an interactive shell with job control, prompt "$ "
};

// The process state letter of /proc/PID/stat ('T' when stopped).
char processState(int pid) {
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? '?' : stat[close + 2];
}

bool waitForFile(const std::filesystem::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + 10s * timeScale();
  while (std::chrono::steady_clock::now() < deadline) {
    std::ifstream in(file);
    std::string line;
    if (in && std::getline(in, line) && !line.empty()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

class StopAndContinue : public FaultSession, public ::testing::WithParamInterface<ShellCase> {
 protected:
  void SetUp() override {
    FaultSession::SetUp();
    // valgrind lets a stop signal's default action pass without stopping.
    if (!programWrapper().empty()) GTEST_SKIP() << "a wrapped program cannot be stopped";
  }

  // The shell in the pane, the program started from its prompt as a job of
  // its own, last on its command line (a shell goes on with the rest of a
  // line once the job stops); stty.before in dir.
  void startFromShell() {
    terminal = std::make_unique<TmuxTerminal>(TmuxTerminal::Options{
        dir.path(), GetParam().command, {"TERM=xterm-256color", "LANG=C.UTF-8", "PS1=$ "}, 80, 25});
    ASSERT_TRUE(terminal->waitForText("$ ")) << terminal->capture().dump();
    terminal->type("stty -g > stty.before; cd work; " + programWrapper() + shellQuoted(program_) +
                   " 2> ../stderr.txt\r");
  }

  // Brings the job back; once it has ended, status and stty.after in dir
  // tell how, and the pane shows "PROGRAM ENDED" (printed in two words, so
  // the echoed command line does not look like it).
  void continueInForeground() {
    terminal->type(
        "fg; echo $? > ../status; stty -g > ../stty.after; printf 'PROGRAM %s\\n' ENDED\r");
  }

  void recordModesWhileStopped() {
    terminal->type("stty -g > ../stty.stopped\r");
    ASSERT_TRUE(waitForFile(dir.path() / "stty.stopped"));
  }
};

TEST_P(StopAndContinue, TheShellGetsItsTerminalAndTheProgramGetsItBack) {
  prepareWork();
  ASSERT_NO_FATAL_FAILURE(startFromShell());
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_NO_FATAL_FAILURE(await("Please press any key to continue."));

  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(terminal->waitForText("Stopped")) << terminal->capture().dump();
  EXPECT_EQ(processState(pid), 'T');
  // The shell's own screen, not the program's, with the cursor shown.
  const ShownScreen stopped = terminal->capture();
  EXPECT_FALSE(stopped.contains("Please press any key to continue.")) << stopped.dump();
  EXPECT_TRUE(stopped.contains("$ stty -g > stty.before")) << stopped.dump();
  EXPECT_TRUE(stopped.cursorVisible);
  ASSERT_NO_FATAL_FAILURE(recordModesWhileStopped());
  EXPECT_EQ(readFile(dir.path() / "stty.stopped"), readFile(dir.path() / "stty.before"))
      << "the modes while stopped are the shell's";

  continueInForeground();
  // The whole screen is drawn again, though nothing on it changed.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.contains("Please press any key to continue.") && !screen.contains("Stopped") &&
           !screen.contains("$ ");
  })) << terminal->capture().dump();
  // Keys arrive one by one, unechoed, Ctrl-Z among them as a key.
  terminal->press("C-z");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.contains("(1) Employee Name:") && screen.cursorRow == 4 &&
           screen.cursorColumn == 40;
  })) << terminal->capture().dump();
  EXPECT_NE(processState(pid), 'T');
  terminal->type("Jane");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.text(4, 40, 4) == "Jane" && screen.cursorColumn == 44;
  })) << terminal->capture().dump();

  terminal->press("F2");
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED")) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  EXPECT_EQ(readFile(dir.path() / "stty.after"), readFile(dir.path() / "stty.before"));
  const ShownScreen after = terminal->capture();
  EXPECT_TRUE(after.contains("$ stty -g > ../stty.stopped")) << "the shell's screen\n"
                                                             << after.dump();
  EXPECT_TRUE(after.cursorVisible);
}

// Continued in the background (bg), the program does not touch the
// terminal: it stops again until it is brought to the foreground.
TEST_P(StopAndContinue, InTheBackgroundItWaitsForTheForeground) {
  prepareWork();
  ASSERT_NO_FATAL_FAILURE(startFromShell());
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_NO_FATAL_FAILURE(await("Please press any key to continue."));
  ASSERT_EQ(::kill(pid, SIGTSTP), 0);
  ASSERT_TRUE(terminal->waitForText("Stopped")) << terminal->capture().dump();

  terminal->type("bg\r");
  ASSERT_TRUE(terminal->waitFor([&](const ShownScreen&) { return processState(pid) == 'T'; }));
  std::this_thread::sleep_for(300ms);
  EXPECT_EQ(processState(pid), 'T') << "stopped again, not running in the background";
  ASSERT_NO_FATAL_FAILURE(recordModesWhileStopped());
  EXPECT_EQ(readFile(dir.path() / "stty.stopped"), readFile(dir.path() / "stty.before"));
  EXPECT_FALSE(terminal->capture().contains("Please press any key to continue."));

  continueInForeground();
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.contains("Please press any key to continue.") && !screen.contains("$ ");
  })) << terminal->capture().dump();
  terminal->press("F2");
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED")) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(readFile(dir.path() / "stty.after"), readFile(dir.path() / "stty.before"));
}

// Started in the background, the program waits stopped for the
// foreground instead of taking the terminal from the shell.
TEST_P(StopAndContinue, StartedInTheBackgroundItWaitsForTheForeground) {
  prepareWork();
  terminal = std::make_unique<TmuxTerminal>(TmuxTerminal::Options{
      dir.path(), GetParam().command, {"TERM=xterm-256color", "LANG=C.UTF-8", "PS1=$ "}, 80, 25});
  ASSERT_TRUE(terminal->waitForText("$ ")) << terminal->capture().dump();
  terminal->type("stty -g > stty.before; cd work; " + programWrapper() + shellQuoted(program_) +
                 " 2> ../stderr.txt &\r");
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_TRUE(terminal->waitFor([&](const ShownScreen&) { return processState(pid) == 'T'; }))
      << terminal->capture().dump();
  ASSERT_NO_FATAL_FAILURE(recordModesWhileStopped());
  EXPECT_EQ(readFile(dir.path() / "stty.stopped"), readFile(dir.path() / "stty.before"));
  EXPECT_FALSE(terminal->capture().contains("Please press any key to continue."));

  continueInForeground();
  ASSERT_NO_FATAL_FAILURE(await("Please press any key to continue."));
  terminal->press("F2");
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED")) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  EXPECT_EQ(readFile(dir.path() / "stty.after"), readFile(dir.path() / "stty.before"));
}

using StopThatCannotBeCaught = FaultSession;

// SIGSTOP gives the program no chance to give the terminal back. Whatever
// happened to the terminal meanwhile (here: its screen reset and its modes
// set to the usual cooked ones), SIGCONT takes it again and draws the
// whole screen.
TEST_F(StopThatCannotBeCaught, ContinuingTakesTheTerminalAgain) {
  prepareWork();
  startProgram();
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_NO_FATAL_FAILURE(await("Please press any key to continue."));
  ASSERT_EQ(::kill(pid, SIGSTOP), 0);
  ASSERT_TRUE(terminal->waitFor([&](const ShownScreen&) { return processState(pid) == 'T'; }));
  std::error_code error;
  const std::filesystem::path tty =
      std::filesystem::read_symlink("/proc/" + std::to_string(pid) + "/fd/0", error);
  ASSERT_FALSE(error);
  int status = 0;
  runCommand({"stty", "-F", tty.string(), "sane"}, &status);
  ASSERT_EQ(status, 0);
  terminal->press("-R");  // tmux resets the terminal: a blank screen
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return !screen.contains("Please press any key to continue.");
  })) << terminal->capture().dump();

  ASSERT_EQ(::kill(pid, SIGCONT), 0);
  ASSERT_NO_FATAL_FAILURE(await("Please press any key to continue."));
  // Raw again: one key, no Enter, ends the title screen.
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("(1) Employee Name:"));
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  // The modes the program found at its start, not those set while it was
  // stopped. (The reset took the shell's screen away, so only the modes and
  // the cursor are compared.)
  EXPECT_EQ(readFile(dir.path() / "stty.before"), readFile(dir.path() / "stty.after"));
  EXPECT_TRUE(terminal->capture().cursorVisible);
}

INSTANTIATE_TEST_SUITE_P(Shells, StopAndContinue,
                         ::testing::Values(ShellCase{"Bash", "exec bash --norc --noprofile -i"},
                                           ShellCase{"Dash", "exec dash -i"}),
                         [](const ::testing::TestParamInfo<ShellCase>& tested) {
                           return std::string(tested.param.name);
                         });

}  // namespace
}  // namespace korvelin::e2e
