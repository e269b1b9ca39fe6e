#pragma once
// Shared set-up for end-to-end tests: a working directory, the program in a
// tmux pane inside a small shell script that records its exit status and the
// terminal modes before and after.

#include <gtest/gtest.h>

#include <memory>

#include "e2e/tmux_terminal.h"

namespace korvelin::e2e {

class ProgramInTerminal : public ::testing::Test {
 protected:
  TempDir dir;
  std::unique_ptr<TmuxTerminal> terminal;
  // The pane's size when start() opens it.
  int paneColumns = 80;
  int paneRows = 25;

  // A configuration and the shipped description files, as after first use.
  void prepareReadyDirectory(std::string_view company = "Acme Tools") {
    writeFile(dir.path() / "KORVELIN.CFG", "EPSON\r\n" + std::string(company) + "\r\n");
    copyDescriptionFiles(dir.path());
  }

  // Starts the program; when it ends the pane shows "PROGRAM ENDED" and the
  // files status, stty.before and stty.after hold what happened.
  // The terminal type is the emulator's own, as a user in tmux has it. (tmux
  // does not report the colour of cells erased at the end of a row, so the
  // erasing a renderer does for xterm's bce is checked on a terminal model in
  // the renderer's unit tests instead.)
  void start(std::vector<std::string> environment = {}, std::string term = "tmux-256color") {
    environment.push_back("TERM=" + term);
    environment.push_back("LANG=C.UTF-8");
    const std::string script = "printf 'SHELL-MARKER\\n'; stty -g > stty.before; " +
                               programWrapper() + shellQuoted(KORVELIN_BINARY) +
                               " 2> stderr.txt; echo $? > status; stty -g > stty.after; "
                               "printf 'PROGRAM ENDED\\n'; sleep 3600";
    terminal = std::make_unique<TmuxTerminal>(
        TmuxTerminal::Options{dir.path(), script, environment, paneColumns, paneRows});
  }

  bool waitForEnd() { return terminal->waitForText("PROGRAM ENDED"); }
  std::string exitStatus() {
    std::string status = readFile(dir.path() / "status");
    while (!status.empty() && (status.back() == '\n' || status.back() == '\r')) status.pop_back();
    return status;
  }
  std::string standardError() { return readFile(dir.path() / "stderr.txt"); }
  void expectTerminalRestored() {
    EXPECT_EQ(readFile(dir.path() / "stty.before"), readFile(dir.path() / "stty.after"))
        << "terminal modes differ after the program ended";
    const ShownScreen screen = terminal->capture();
    EXPECT_EQ(screen.text(1, 1, 12), "SHELL-MARKER") << "the shell's screen is back\n"
                                                     << screen.dump();
    EXPECT_TRUE(screen.cursorVisible);
  }
};

}  // namespace korvelin::e2e
