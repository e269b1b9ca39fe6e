// Faults at the edges of the program, on the real binary in a real terminal:
// a report that cannot be written, a configuration that cannot be written,
// a spooler that is missing or fails, initials that try to leave the
// working directory.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

// What the working directory holds after a first use with the shipped files.
std::set<std::string> readyDirectoryNames() {
  std::set<std::string> names{"KORVELIN.CFG"};
  for (std::string_view stem : kAreaStems) names.insert(std::string(stem) + ".REV");
  return names;
}

std::set<std::string> with(std::set<std::string> names, const std::vector<std::string>& more) {
  names.insert(more.begin(), more.end());
  return names;
}

using ReportWriteFault = FaultSession;

TEST_F(ReportWriteFault, AReadOnlyDirectoryIsToldAndTheAppraisalIsSavedOnceItCanBe) {
  prepareWork();
  writeFile(work() / "AB.prn", "earlier report\r\n");
  // Readable by the unprivileged user, writable by no one but root.
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  ::chmod(work().c_str(), 0555);
  startProgram({"", asUnprivilegedUser()});
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to type the initials again."));
  const ShownScreen told = terminal->capture();
  EXPECT_EQ(told.text(10, 5, 40), "The report could not be saved in AB.prn:") << told.dump();
  EXPECT_EQ(told.text(11, 5, 17), "Permission denied") << told.dump();
  EXPECT_EQ(readFile(work() / "AB.prn"), "earlier report\r\n");
  EXPECT_EQ(namesIn(work()), with(readyDirectoryNames(), {"AB.prn"})) << "no temporary file";

  // Once the directory may be written, the same appraisal is saved.
  ::chmod(work().c_str(), 0777);
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("What are the initials of the employee ? "));
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  const std::string report = readFile(work() / "AB.prn");
  EXPECT_TRUE(isWholeReport(report)) << report;
  EXPECT_NE(report.find("Acme Tools - Evaluation Report - "), std::string::npos) << report;
  EXPECT_EQ(namesIn(work()), with(readyDirectoryNames(), {"AB.prn"}));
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
  ASSERT_NO_FATAL_FAILURE(await("Press any key to type the initials again."))
      << "status: " << exitStatus();
  const ShownScreen told = terminal->capture();
  EXPECT_EQ(told.text(10, 5, 40), "The report could not be saved in AB.prn:") << told.dump();
  EXPECT_EQ(told.text(11, 5, 14), "File too large") << told.dump();
  EXPECT_EQ(readFile(work() / "AB.prn"), earlier);
  EXPECT_EQ(namesIn(work()), with(readyDirectoryNames(), {"AB.prn"})) << "no temporary file";

  // Still limited: told again, nothing lost.
  terminal->type("x");
  ASSERT_NO_FATAL_FAILURE(await("What are the initials of the employee ? "));
  terminal->type("AB\r");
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
  ASSERT_NO_FATAL_FAILURE(await("Do you want to review another person?"));
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  const std::string report = readFile(work() / "AB.prn");
  EXPECT_TRUE(isWholeReport(report)) << report;
  EXPECT_EQ(namesIn(work()), with(readyDirectoryNames(), {"AB.prn"}));
  expectTerminalRestored();
}

}  // namespace
}  // namespace korvelin::e2e
