// Recovery files in a folder shared by several running copies and several
// users, and in a folder where the report or the recovery file cannot be
// written: no copy is offered, or touches, what another copy or another
// user keeps, and an appraisal whose report could not be written survives F2.

#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "session/recovery_session_support.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::appraisalSteps;
using testing::fileBytes;
using testing::indexOf;
using testing::keysThrough;
using testing::kSave;
using testing::lineOf;
using testing::RecoverySessionTest;
using testing::shows;
using testing::Step;

constexpr uid_t kNobody = 65534;

bool showsTitle(const Screen& screen) {
  return shows(screen, 21, 40, " Please press any key to continue.");
}

bool showsOffer(const Screen& screen) {
  return shows(screen, 5, 5, "An appraisal that was not finished has been kept.");
}

// Writes all of `text` to a pipe.
void send(int fd, const std::string& text) {
  for (std::size_t done = 0; done < text.size();) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

// What a pipe gives until its writers are gone, or `limit` bytes.
std::string receive(int fd, std::size_t limit = std::string::npos) {
  std::string text;
  char buffer[4096];
  while (text.size() < limit) {
    const ssize_t n = ::read(fd, buffer, std::min(sizeof buffer, limit - text.size()));
    if (n <= 0) return text;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Another copy of the program in this folder: a child process that runs a
// session with `keys` and stops for good (still running, its files held)
// at the first screen at which `ready` holds. Ends only when killed.
struct RunningCopy {
  pid_t pid = -1;

  RunningCopy(const std::string& keys, const std::function<bool()>& ready) {
    int started[2];
    if (::pipe(started) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(started[0]);
      testing::ScriptedBackend backend;
      backend.type(keys);
      backend.setPresentHook([&](const Screen&) {
        if (!ready()) return;
        send(started[1], "ready");
        for (;;) ::pause();
      });
      Console console(backend);
      runSession(console);
      ::_exit(1);  // the keys ran out before `ready` held
    }
    ::close(started[1]);
    const std::string said = receive(started[0], 5);
    ::close(started[0]);
    if (said != "ready") pid = -1;
  }

  // As a kill -9 would: nothing of the program runs after it.
  void kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    pid = -1;
  }

  ~RunningCopy() { kill(); }
};

// Runs `body` in a child process as the user nobody (no groups), and
// returns what it returns; a child that did not end on its own says so.
std::string asNobody(const std::function<std::string()>& body) {
  int answer[2];
  if (::pipe(answer) != 0) return "no pipe";
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(answer[0]);
    if (::setgroups(0, nullptr) != 0 || ::setresgid(kNobody, kNobody, kNobody) != 0 ||
        ::setresuid(kNobody, kNobody, kNobody) != 0) {
      send(answer[1], "could not become nobody");
      ::_exit(1);
    }
    send(answer[1], body());
    ::_exit(0);
  }
  ::close(answer[1]);
  std::string said = receive(answer[0]);
  ::close(answer[0]);
  int status = 0;
  ::waitpid(child, &status, 0);
  if (!WIFEXITED(status)) said += "\n(the child did not end on its own)";
  return said;
}

// The keys of one session: `keys`, then F2.
std::unique_ptr<testing::ScriptedBackend> scripted(const std::string& keys) {
  auto backend = std::make_unique<testing::ScriptedBackend>();
  backend->type(keys);
  backend->press(extendedKey(scan::F2));
  return backend;
}

using RecoverySharingTest = RecoverySessionTest;

// Copy A runs with "Ana" typed and saved. Copy B, started in the same folder,
// is not offered A's appraisal and keeps its own in a file of its own; B's F2
// leaves A's file as it was. Once A is killed, its appraisal is offered.
TEST_F(RecoverySharingTest, ARunningCopysAppraisalIsNeitherOfferedNorTouched) {
  RunningCopy copyA(" Ana\r", [] { return fs::exists(kSave); });
  ASSERT_GT(copyA.pid, 0);
  const std::string keptByA = fileBytes(kSave);
  ASSERT_NE(keptByA.find("field 1 \"Ana\""), std::string::npos) << keptByA;

  Run copyB;
  copyB.backend->type(" Bob\r");
  bool ownFileWhileRunning = false;
  copyB.backend->setPresentHook([&](const Screen&) {
    const std::string listing = testing::directoryListing(directory.path());
    ownFileWhileRunning =
        ownFileWhileRunning || listing.find("KORVELIN-2.SAV") != std::string::npos;
  });
  copyB.backend->press(extendedKey(scan::F2));
  {
    Console console(*copyB.backend);
    copyB.end = runSession(console);
  }
  const std::vector<Screen>& waits = copyB.backend->screensAtKeyWaits();
  ASSERT_FALSE(waits.empty());
  EXPECT_TRUE(showsTitle(waits.front())) << "B starts with the title\n"
                                         << testing::dump(waits.front());
  EXPECT_TRUE(ownFileWhileRunning) << "B keeps its own appraisal beside A's";
  EXPECT_EQ(fileBytes(kSave), keptByA) << "B's saves and B's F2 leave A's file alone";
  EXPECT_FALSE(fs::exists("KORVELIN-2.SAV")) << "B's F2 removed B's own file";

  copyA.kill();
  const Run next = runThenQuit("y\r");
  ASSERT_FALSE(next.backend->screensAtKeyWaits().empty());
  const Screen& offered = next.backend->screensAtKeyWaits().front();
  EXPECT_TRUE(shows(offered, 7, 5, "Employee: Ana")) << testing::dump(offered);
  EXPECT_TRUE(shows(offered, 10, 5, "It stopped at field 2 of the vital statistics."));
  EXPECT_FALSE(fs::exists(kSave)) << "continued, it was this copy's own, and F2 removed it";
}

// Two appraisals kept by two killed copies are both offered, one after the
// other; the one declined and kept stays as it was, and the new appraisal is
// kept beside it.
TEST_F(RecoverySharingTest, EveryKeptAppraisalIsOfferedInTurn) {
  {
    RunningCopy ana(" Ana\r", [] { return fs::exists(kSave); });
    RunningCopy bob(" Bob\r", [] { return fs::exists("KORVELIN-2.SAV"); });
    ASSERT_GT(ana.pid, 0);
    ASSERT_GT(bob.pid, 0);
  }
  const std::string keptByAna = fileBytes(kSave);
  // Ana: N, then N keeps it. Bob: Y goes on at field 2.
  const Run next = runThenQuit("n\rn\ry\rClerk\r");
  std::vector<std::string> offered;  // the employees offered, one after the other
  for (const Screen& screen : next.backend->screensAtKeyWaits()) {
    if (!showsOffer(screen)) continue;
    const std::string employee = testing::rowText(screen, 7, 5, 13);
    if (offered.empty() || offered.back() != employee) offered.push_back(employee);
  }
  EXPECT_EQ(offered, (std::vector<std::string>{"Employee: Ana", "Employee: Bob"}));
  EXPECT_EQ(fileBytes(kSave), keptByAna);
  EXPECT_FALSE(fs::exists("KORVELIN-2.SAV")) << "Bob's, continued and quit";
}

// A recovery file of another user, readable by all, in a folder open to all:
// never offered, never read onto the screen, never touched.
TEST_F(RecoverySharingTest, AnotherUsersFileIsNeverOfferedNorTouched) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file to another user";
  run(keysThrough("field 4"));
  ASSERT_TRUE(fs::exists(kSave));
  ASSERT_EQ(::chown(kSave.c_str(), kNobody, kNobody), 0);
  ASSERT_EQ(::chmod(kSave.c_str(), 0644), 0);
  ASSERT_EQ(::chmod(directory.path().c_str(), 01777), 0);
  const std::string theirs = fileBytes(kSave);

  const Run mine = runThenQuit(" Bob\r");
  for (const Screen& screen : mine.backend->screensShown()) {
    ASSERT_FALSE(testing::dump(screen).find("123-45-6789") != std::string::npos ||
                 testing::dump(screen).find("Ann Smith") != std::string::npos)
        << testing::dump(screen);
  }
  EXPECT_TRUE(showsTitle(mine.backend->screensAtKeyWaits().front()))
      << testing::dump(mine.backend->screensAtKeyWaits().front());
  struct stat status {};
  ASSERT_EQ(::lstat(kSave.c_str(), &status), 0);
  EXPECT_EQ(status.st_uid, kNobody);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(fileBytes(kSave), theirs);
  EXPECT_EQ(testing::directoryListing(directory.path()).find("KORVELIN-"), std::string::npos)
      << "this copy's own file went with its F2";
}

// The report cannot be written (a file size limit stands in for a full
// disk): the user may try again or leave; F2 then keeps the finished
// appraisal, and the next start goes on at the output choice.
TEST_F(RecoverySharingTest, F2AfterTheReportFailedKeepsTheFinishedAppraisal) {
  const std::string expected = unbrokenReport();
  rlimit before{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
  Run failed;
  failed.backend = scripted(keysThrough("strengths ended") + "a\rAB\r");
  bool limited = false;
  failed.backend->setPresentHook([&](const Screen& screen) {
    if (limited || !shows(screen, 10, 5, "What are the initials of the employee ?")) return;
    rlimit tiny = before;
    tiny.rlim_cur = 64;
    limited = ::setrlimit(RLIMIT_FSIZE, &tiny) == 0;
  });
  {
    Console console(*failed.backend);
    failed.end = runSession(console);
  }
  ::setrlimit(RLIMIT_FSIZE, &before);
  ASSERT_TRUE(limited);
  EXPECT_TRUE(failed.backend->scriptDone());
  const Screen& told = failed.backend->screensAtKeyWaits().back();
  EXPECT_TRUE(shows(told, 10, 5, "The report could not be saved in AB.prn:"))
      << testing::dump(told);
  EXPECT_TRUE(
      shows(told, 15, 5, "F2 leaves. The appraisal is kept; start the program again to finish it."))
      << testing::dump(told);
  EXPECT_FALSE(fs::exists("AB.prn"));
  ASSERT_TRUE(fs::exists(kSave)) << "F2 keeps the finished appraisal";
  EXPECT_EQ(lineOf(fileBytes(kSave), "stage "), "stage output");
  EXPECT_EQ(failed.end.linesToKeep,
            (std::vector<std::string>{
                "The appraisal is kept in KORVELIN.SAV; start the program again to finish it."}));

  const Run finished = run("y\ra\rAB\r\r");
  EXPECT_TRUE(shows(finished.backend->screensAtKeyWaits().front(), 10, 5,
                    "It stopped at the choice of output."));
  EXPECT_EQ(fileBytes("AB.prn"), expected);
  EXPECT_FALSE(fs::exists(kSave));
}

// A folder the program may not write: said before the title screen, once,
// naming the folder; the user may go on.
TEST_F(RecoverySharingTest, AFolderThatCannotBeWrittenIsToldBeforeTheTitle) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  for (const auto& entry : fs::directory_iterator(directory.path())) {
    ::chmod(entry.path().c_str(), 0644);
  }
  ASSERT_EQ(::chmod(directory.path().c_str(), 0555), 0);
  const std::string folder = directory.path().string();
  // The first screen's rows joined (to read a sentence across its lines),
  // then whether the title screen came next.
  const std::string seen = asNobody([] {
    const auto backend = scripted(" ");
    Console console(*backend);
    runSession(console);
    const std::vector<Screen>& waits = backend->screensAtKeyWaits();
    if (waits.size() < 2) return std::string("fewer than two screens");
    std::string text;
    for (int row = 1; row <= kScreenRows; ++row) {
      std::string line = testing::rowText(waits[0], row, 5, 72);
      line.erase(line.find_last_not_of(' ') + 1);
      if (!line.empty()) text += line + " ";
    }
    return text + "\n" + (showsTitle(waits[1]) ? "then the title" : testing::dump(waits[1]));
  });
  EXPECT_NE(seen.find("The program cannot write in the folder " + folder +
                      ", so neither the recovery file nor the report can be saved there."),
            std::string::npos)
      << seen;
  EXPECT_TRUE(seen.ends_with("\nthen the title")) << seen;
}

// The copy's own file cannot be removed at F2 (its folder was closed
// meanwhile): told on standard error, not passed over.
TEST_F(RecoverySharingTest, AFailedRemovalIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  for (const auto& entry : fs::directory_iterator(directory.path())) {
    ::chmod(entry.path().c_str(), 0644);
  }
  ASSERT_EQ(::chown(directory.path().c_str(), kNobody, kNobody), 0);
  const std::string said = asNobody([] {
    const auto backend = scripted(" Ann\r");
    backend->setPresentHook([](const Screen&) {
      if (fs::exists(kSave)) ::chmod(".", 0555);
    });
    Console console(*backend);
    const SessionEnd end = runSession(console);
    return std::to_string(end.exitStatus) + " " + end.errorLine;
  });
  EXPECT_EQ(said, "0 korvelin: KORVELIN.SAV could not be removed: Permission denied");
  EXPECT_TRUE(fs::exists(kSave));
}

// A kept appraisal the user declines and asks to delete, in a folder that
// cannot be written: the deletion fails, and the user is told so.
TEST_F(RecoverySharingTest, ADeletionThatFailsIsTold) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  run(keysThrough("field 2"));
  ASSERT_EQ(::chown(kSave.c_str(), kNobody, kNobody), 0);
  for (const auto& entry : fs::directory_iterator(directory.path())) {
    if (entry.path().filename() != kSave) ::chmod(entry.path().c_str(), 0644);
  }
  ASSERT_EQ(::chmod(directory.path().c_str(), 0555), 0);
  // The folder's notice, then N and Y at the offer; what the user is told.
  const std::string told = asNobody([] {
    const auto backend = scripted(" n\ry\r ");
    Console console(*backend);
    runSession(console);
    for (const Screen& screen : backend->screensAtKeyWaits()) {
      if (shows(screen, 7, 5, "The kept appraisal in KORVELIN.SAV could not be removed:")) {
        return testing::rowText(screen, 9, 5, 20) + "|" + testing::rowText(screen, 11, 5, 43);
      }
    }
    return std::string("not told");
  });
  EXPECT_EQ(told, "Permission denied.  |It will be offered again at the next start.");
  EXPECT_TRUE(fs::exists(kSave));
}

}  // namespace
}  // namespace korvelin
