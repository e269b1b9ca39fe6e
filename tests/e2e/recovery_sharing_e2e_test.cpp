// Recovery files on the real binary where a folder is shared or full: two
// copies running in one folder each keep their own appraisal and leave the
// other's alone; another user's file is never offered; a report that cannot
// be written on a full disk leaves the finished appraisal for the next
// start; a folder that cannot be written is told before the title screen.

#include <fcntl.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr uid_t kNobody = 65534;

class RecoverySharing : public FaultSession {
 protected:
  fs::path saved(std::string_view name = "KORVELIN.SAV") const { return work() / name; }

  // Waits until `file` holds `text`.
  bool awaitFileWith(const fs::path& file, std::string_view text) {
    const auto end = std::chrono::steady_clock::now() + 10s * timeScale();
    while (std::chrono::steady_clock::now() < end) {
      std::error_code ignored;
      if (fs::exists(file, ignored) && readFile(file).find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // Waits for the first screen after start-up: the title, or an offer.
  ShownScreen firstScreen() {
    terminal->waitFor([](const ShownScreen& s) {
      return s.contains("Please press any key to continue.") ||
             s.contains("Do you want to continue it? (Y/N)");
    });
    return terminal->capture();
  }

  // Kills the program as kill -9 does and waits until it is gone. (Nothing
  // restores the screen then, so the pane's own lines may land anywhere.)
  static bool killed(int pid) {
    if (::kill(pid, SIGKILL) != 0) return false;
    const auto end = std::chrono::steady_clock::now() + 10s * timeScale();
    while (std::chrono::steady_clock::now() < end) {
      if (::kill(pid, 0) != 0 && errno == ESRCH) return true;
      std::this_thread::sleep_for(20ms);
    }
    return false;
  }

  // From the title screen: the first field typed and entered.
  void typeFirstField(std::string_view employee) {
    await("Please press any key to continue.");
    terminal->type("x");
    ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
      return s.cursorRow == 4 && s.cursorColumn == 40;
    })) << terminal->capture().dump();
    terminal->type(std::string(employee) + "\r");
  }

  // The rows of the screen inside its box, joined by spaces: a sentence
  // that runs over several rows reads as one.
  static std::string boxText(const ShownScreen& screen) {
    std::string text;
    for (int row = 1; row <= 25; ++row) {
      std::string line = screen.text(row, 5, 72);
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) text += line + " ";
    }
    return text;
  }

  void TearDown() override {
    if (mounted_) ::umount2(work().c_str(), MNT_DETACH);
  }

  // A file system of `bytes` mounted on work(); false where none can be.
  bool mountSmallDisk(std::size_t bytes) {
    if (::geteuid() != 0) return false;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
    mounted_ = ::mount("tmpfs", work().c_str(), "tmpfs", 0, options.c_str()) == 0;
    return mounted_;
  }

  // Fills the rest of work()'s file system with one file.
  void fillDisk(const fs::path& filler) {
    const int fd = ::open(filler.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ASSERT_GE(fd, 0);
    const std::string block(4096, 'x');
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    ::close(fd);
  }

 private:
  bool mounted_ = false;
};

// A runs with "Ana" typed; B starts in the same folder, is not offered A's
// appraisal and keeps its own; A's F2 leaves B's file; B killed is offered
// at the next start.
TEST_F(RecoverySharing, TwoCopiesInOneFolderEachKeepTheirOwnAppraisal) {
  prepareWork();
  startProgram();
  ASSERT_NO_FATAL_FAILURE(typeFirstField("Ana"));
  ASSERT_TRUE(awaitFileWith(saved(), "field 1 \"Ana\"")) << terminal->capture().dump();
  const std::string keptByA = readFile(saved());

  std::unique_ptr<TmuxTerminal> paneA = std::move(terminal);
  startProgram();
  const int pidB = programPid();
  ASSERT_NE(pidB, 0);
  const ShownScreen first = firstScreen();
  ASSERT_TRUE(first.contains("Please press any key to continue.")) << first.dump();
  ASSERT_NO_FATAL_FAILURE(typeFirstField("Bob"));
  ASSERT_TRUE(awaitFileWith(saved("KORVELIN-2.SAV"), "field 1 \"Bob\""))
      << terminal->capture().dump();
  EXPECT_EQ(readFile(saved()), keptByA) << "B never writes A's file";
  const std::string keptByB = readFile(saved("KORVELIN-2.SAV"));

  // A leaves with F2: its own file goes, B's stays.
  std::swap(terminal, paneA);
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "KORVELIN-2.SAV"}));
  EXPECT_EQ(readFile(saved("KORVELIN-2.SAV")), keptByB);

  // B is killed; the next start offers B's appraisal and goes on with it.
  ASSERT_TRUE(killed(pidB));
  paneA.reset();
  startProgram();
  await("Do you want to continue it? (Y/N)");
  const ShownScreen offer = terminal->capture();
  EXPECT_EQ(offer.text(7, 5, 13), "Employee: Bob") << offer.dump();
  EXPECT_TRUE(offer.contains("It stopped at field 2 of the vital statistics.")) << offer.dump();
  terminal->type("Y\r");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return s.text(4, 40, 3) == "Bob" && s.cursorRow == 6 && s.cursorColumn == 40;
  })) << terminal->capture().dump();
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG"}))
      << "the continued file was this copy's own, and F2 removed it";
}

// In a folder open to all, a recovery file of root's, readable by all: the
// unprivileged user is never offered it and never touches it.
TEST_F(RecoverySharing, AnotherUsersFileIsNeverOffered) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to have two users";
  prepareWork();
  startProgram();
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_NO_FATAL_FAILURE(typeFirstField("Jane Doe"));
  terminal->type("Clerk\r01-02-1990\r123-45-6789\r");
  ASSERT_TRUE(awaitFileWith(saved(), "field 4 \"123-45-6789\"")) << terminal->capture().dump();
  ASSERT_TRUE(killed(pid));
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  ::chmod(work().c_str(), 01777);
  const std::string theirs = readFile(saved());

  startProgram({"", asUnprivilegedUser()});
  const ShownScreen first = firstScreen();
  ASSERT_FALSE(first.contains("Jane Doe") || first.contains("123-45-6789")) << first.dump();
  ASSERT_TRUE(first.contains("Please press any key to continue.")) << first.dump();
  ASSERT_NO_FATAL_FAILURE(typeFirstField("Bob"));
  ASSERT_TRUE(awaitFileWith(saved("KORVELIN-2.SAV"), "field 1 \"Bob\""))
      << terminal->capture().dump();
  struct stat own {};
  ASSERT_EQ(::lstat(saved("KORVELIN-2.SAV").c_str(), &own), 0);
  EXPECT_EQ(own.st_uid, kNobody);
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  struct stat status {};
  ASSERT_EQ(::lstat(saved().c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, 0u);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(readFile(saved()), theirs);
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "KORVELIN.SAV"}));
}

// The disk fills up before the report: the reason is shown, and F2 keeps
// the finished appraisal; once there is room, the next start finishes it.
TEST_F(RecoverySharing, AFullDiskKeepsTheFinishedAppraisalForTheNextStart) {
  if (!mountSmallDisk(1024 * 1024)) GTEST_SKIP() << "needs root to mount a small file system";
  prepareWork();
  startProgram();
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials());
  ASSERT_TRUE(awaitFileWith(saved(), "stage output"));
  ASSERT_NO_FATAL_FAILURE(fillDisk(work() / "filler"));
  terminal->type("AB\r");
  await("Press any key to type the initials again.");
  const ShownScreen told = terminal->capture();
  EXPECT_EQ(told.text(10, 5, 40), "The report could not be saved in AB.prn:") << told.dump();
  EXPECT_EQ(told.text(11, 5, 23), "No space left on device") << told.dump();
  EXPECT_EQ(told.text(15, 5, 71),
            "F2 leaves. The appraisal is kept; start the program again to finish it.")
      << told.dump();
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_TRUE(terminal->capture().contains(
      "The appraisal is kept in KORVELIN.SAV; start the program again to finish it."))
      << terminal->capture().dump();
  ASSERT_TRUE(fs::exists(saved())) << "F2 kept the finished appraisal";
  EXPECT_NE(readFile(saved()).find("\nstage output\n"), std::string::npos);

  fs::remove(work() / "filler");
  startProgram();
  await("Do you want to continue it? (Y/N)");
  EXPECT_TRUE(terminal->capture().contains("It stopped at the choice of output."))
      << terminal->capture().dump();
  terminal->type("Y\r");
  await("Please choose:");
  terminal->type("A\r");
  await("What are the initials of the employee ? ");
  terminal->type("AB\r");
  await("Do you want to review another person?");
  terminal->type("N\r");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  const std::string report = readFile(work() / "AB.prn");
  EXPECT_TRUE(isWholeReport(report)) << report;
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG", "AB.pdf", "AB.prn", "AB.txt"}));
}

// A folder the program's user may not write: said before the title screen,
// naming the folder; a key goes on to the title.
TEST_F(RecoverySharing, AFolderThatCannotBeWrittenIsToldBeforeTheTitle) {
  prepareWork();
  for (const std::string& name : namesIn(work())) ::chmod((work() / name).c_str(), 0644);
  ::chmod(work().c_str(), 0555);
  startProgram({"", asUnprivilegedUser()});
  await("cannot write in the folder");
  const ShownScreen told = terminal->capture();
  EXPECT_NE(boxText(told).find("The program cannot write in the folder " + work().string() +
                               ", so neither the recovery file nor the report can be saved there."),
            std::string::npos)
      << told.dump();
  EXPECT_FALSE(told.contains("Please press any key to continue.")) << "not yet the title";
  terminal->type("x");
  await("Please press any key to continue.");
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  EXPECT_EQ(namesIn(work()), descriptionNamesAnd({"KORVELIN.CFG"}));
}

}  // namespace
}  // namespace korvelin::e2e
