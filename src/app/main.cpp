// The program's entry point: takes the terminal over, runs the session,
// gives the terminal back and reports how the session ended.

#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "app/command_line.h"
#include "app/standard_descriptors.h"
#include "console/console.h"
#include "console/terminal_backend.h"
#include "session/session_driver.h"

namespace {

void printLine(std::FILE* stream, const std::string& line) {
  std::fputs(line.c_str(), stream);
  std::fputc('\n', stream);
}

// Runs the session on the terminal; the terminal is restored before
// anything is printed, on every way out.
int runOnTerminal() {
  korvelin::TerminalBackend backend;
  try {
    korvelin::Console console(backend);
    const korvelin::SessionEnd end = korvelin::runSession(console);
    console.present();
    backend.restore();
    // These were on the alternate screen, which restoring took away.
    for (const std::string& line : end.linesToKeep) printLine(stdout, line);
    if (!end.errorLine.empty()) printLine(stderr, end.errorLine);
    return end.exitStatus;
  } catch (const korvelin::TerminatedBySignal& terminated) {
    backend.restore();
    return 128 + terminated.signal;
  } catch (const std::exception& error) {
    backend.restore();
    printLine(stderr, std::string("korvelin: ") + error.what());
    return 1;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  // First of all: a descriptor the caller left closed must not be taken by
  // a pipe or file of ours (see standard_descriptors.h).
  if (!korvelin::openStandardDescriptors()) {
    std::fprintf(stderr, "korvelin: /dev/null: %s\n", std::strerror(errno));
    return 1;
  }
  // Answered before the terminal check: --help, --version and --pdf need none.
  if (const auto answered = korvelin::answerCommandLine(argc, argv, stdout, stderr))
    return *answered;
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) {
    std::fputs("korvelin: must be started on a terminal\n", stderr);
    return 2;
  }
  // Only the character type comes from the environment (to tell a UTF-8
  // terminal); numbers keep the "C" form everywhere.
  std::setlocale(LC_CTYPE, "");
  try {
    return runOnTerminal();
  } catch (const std::exception& error) {
    printLine(stderr, std::string("korvelin: ") + error.what());
    return 1;
  }
}
