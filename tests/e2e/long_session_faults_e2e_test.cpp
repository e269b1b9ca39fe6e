// Fifty appraisals in a row in one run of the program, each restarting it
// for another person: peak memory stays flat and no file descriptor leaks.

#include <chrono>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

struct ProcessFigures {
  long peakKiB = 0;      // VmHWM
  long residentKiB = 0;  // VmRSS
  int openFiles = 0;     // entries of /proc/PID/fd
};

ProcessFigures figuresOf(int pid) {
  ProcessFigures figures;
  std::stringstream status(readFile("/proc/" + std::to_string(pid) + "/status"));
  std::string key;
  long value = 0;
  std::string line;
  while (std::getline(status, line)) {
    std::stringstream fields(line);
    fields >> key >> value;
    if (key == "VmHWM:") figures.peakKiB = value;
    if (key == "VmRSS:") figures.residentKiB = value;
  }
  for ([[maybe_unused]] const auto& entry :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd")) {
    ++figures.openFiles;
  }
  return figures;
}

// The initials the n-th appraisal is saved under: P1, P2, ...
std::string initialsOf(int n) {
  std::string initials = "P";
  initials += std::to_string(n);
  return initials;
}

std::ostream& operator<<(std::ostream& out, const ProcessFigures& figures) {
  return out << "VmHWM " << figures.peakKiB << " KiB, VmRSS " << figures.residentKiB << " KiB, "
             << figures.openFiles << " open files";
}

using LongSession = FaultSession;

TEST_F(LongSession, FiftyAppraisalsWithRestartsKeepPeakMemoryFlatAndLeakNoDescriptor) {
  constexpr int kAppraisals = 50;
  constexpr int kWarmUp = 5;
  prepareWork();
  // AddressSanitizer holds freed memory back in a quarantine (256 MiB by
  // default) that would show as growth; without it, freed memory is reused
  // as in an ordinary build. (Ignored by a build without the sanitizer.)
  startProgram(
      {"export ASAN_OPTIONS=\"$ASAN_OPTIONS:quarantine_size_mb=0:"
       "thread_local_quarantine_size_kb=0\"; ",
       {}});
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  const auto began = std::chrono::steady_clock::now();
  ProcessFigures afterWarmUp;
  for (int n = 1; n <= kAppraisals; ++n) {
    SCOPED_TRACE("appraisal " + std::to_string(n));
    const std::string employee = "Employee " + std::to_string(n);
    ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials("A", employee));
    terminal->type(initialsOf(n) + "\r");
    ASSERT_NO_FATAL_FAILURE(await("The evaluation of " + employee + " has been completed."));
    // The program now waits for the answer: a quiet moment to measure.
    if (n == kWarmUp) afterWarmUp = figuresOf(pid);
    if (n < kAppraisals) terminal->type("Y\r");
  }
  const ProcessFigures atEnd = figuresOf(pid);
  const auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
  std::cout << "after " << kWarmUp << " appraisals: " << afterWarmUp << "\n"
            << "after " << kAppraisals << " appraisals: " << atEnd << "\n"
            << kAppraisals << " appraisals in " << seconds << " s\n";
  RecordProperty("peak_kib_after_5", std::to_string(afterWarmUp.peakKiB));
  RecordProperty("peak_kib_after_50", std::to_string(atEnd.peakKiB));
  RecordProperty("open_files_after_5", std::to_string(afterWarmUp.openFiles));
  RecordProperty("open_files_after_50", std::to_string(atEnd.openFiles));

  EXPECT_EQ(atEnd.openFiles, afterWarmUp.openFiles);
  // Flat: at most 1 MiB above the peak after the first five, however many
  // appraisals followed. Under a wrapper such as valgrind the figures are
  // the wrapper's own (its code cache and queue of freed blocks grow), so
  // they are only shown.
  if (programWrapper().empty()) {
    EXPECT_LE(atEnd.peakKiB, afterWarmUp.peakKiB + 1024) << afterWarmUp << " then " << atEnd;
  }

  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "") << "no leak report at the end either";
  for (int n = 1; n <= kAppraisals; ++n) {
    SCOPED_TRACE("report " + std::to_string(n));
    EXPECT_TRUE(isWholeReport(readFile(work() / (initialsOf(n) + ".prn")),
                              "Employee " + std::to_string(n)));
  }
  expectTerminalRestored();
}

}  // namespace
}  // namespace korvelin::e2e
