#include "session/recovery_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "session/recovery_format.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::directoryListing;
using testing::fileBytes;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

const std::string kName(recovery::kFileName);

SavedAppraisal areaElevenOf(const std::string& employee = "Jane Doe") {
  SavedAppraisal saved;
  saved.progress = {Stage::AreaPass, 11};
  saved.savedAt = {2026, 1, 5, 9, 3, 0};
  saved.appraisal.employeeName = employee;
  saved.appraisal.socialSecurityNumber = "123-45-6789";
  for (int area = 1; area <= 10; ++area) rateArea(saved.appraisal, area, kRatingScale[1]);
  return saved;
}

// The employees of the files claimed now, "?" for one that cannot be read;
// all let go again.
std::vector<std::string> claimedEmployees() {
  std::vector<std::string> employees;
  for (const FoundRecoveryFile& found : claimRecoveryFiles()) {
    employees.push_back(found.file.name() + ": " +
                        (found.saved ? found.saved->appraisal.employeeName : "?"));
  }
  return employees;
}

// A child process that creates a recovery file of its own for `employee`,
// says so through a pipe and then runs until it is killed, as a running
// copy of the program does.
struct OtherCopy {
  pid_t pid = -1;

  explicit OtherCopy(const std::string& employee) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    pid = ::fork();
    if (pid == 0) {
      ::close(ready[0]);
      ClaimedRecoveryFile own;
      const char said = createRecoveryFile(areaElevenOf(employee), own) ? 'x' : 'k';
      if (::write(ready[1], &said, 1) < 0) {
      }
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char said = 0;
    if (::read(ready[0], &said, 1) != 1 || said != 'k') pid = -1;
    ::close(ready[0]);
  }

  void kill() {
    if (pid <= 0) return;
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    pid = -1;
  }

  ~OtherCopy() { kill(); }
};

struct RecoveryFileTest : ::testing::Test {
  TempWorkingDirectory directory;
};

TEST_F(RecoveryFileTest, SavedForTheOwnerAloneAndReadBack) {
  const mode_t umask = ::umask(022);
  ClaimedRecoveryFile own;
  const std::error_code error = createRecoveryFile(areaElevenOf(), own);
  ::umask(umask);
  ASSERT_FALSE(error);
  EXPECT_EQ(own.name(), kName);
  struct stat status {};
  ASSERT_EQ(::lstat(kName.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u) << "it holds a social security number";
  EXPECT_EQ(directoryListing(directory.path()), kName + "\n") << "no temporary file stays";
  own.release();
  std::vector<FoundRecoveryFile> found = claimRecoveryFiles();
  ASSERT_EQ(found.size(), 1u);
  ASSERT_TRUE(found[0].saved);
  EXPECT_EQ(found[0].saved->progress, (Progress{Stage::AreaPass, 11}));
  EXPECT_EQ(found[0].saved->appraisal.socialSecurityNumber, "123-45-6789");
  EXPECT_EQ(found[0].saved->appraisal.areaRating[9], "Very Good    ");
}

TEST_F(RecoveryFileTest, NoFileIsNothingFound) { EXPECT_TRUE(claimRecoveryFiles().empty()); }

TEST_F(RecoveryFileTest, WhatIsNoReadableFileOfThisVersionIsUnreadable) {
  const std::string good = recoveryText(areaElevenOf());
  struct Case {
    const char* name;
    void (*make)(const std::string& good);
  };
  const Case cases[] = {
      {"truncated", [](const std::string& g) { writeFileBytes(kName, g.substr(0, 300)); }},
      {"empty", [](const std::string&) { writeFileBytes(kName, ""); }},
      {"another version",
       [](const std::string& g) {
         std::string text = g;
         text.replace(text.find("version 1"), 9, "version 9");
         writeFileBytes(kName, text);
       }},
      {"endless",
       [](const std::string& g) { writeFileBytes(kName, g + std::string(1 << 20, 'x')); }},
      {"a symbolic link to a good file",
       [](const std::string& g) {
         writeFileBytes("elsewhere", g);
         fs::create_symlink("elsewhere", kName);
       }},
      {"a directory", [](const std::string&) { fs::create_directory(kName); }},
      // A FIFO would hold an ordinary open until someone writes to it.
      {"a FIFO", [](const std::string&) { ASSERT_EQ(::mkfifo(kName.c_str(), 0600), 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(kName);
    c.make(good);
    EXPECT_EQ(claimedEmployees(), std::vector<std::string>{kName + ": ?"});
  }
}

TEST_F(RecoveryFileTest, MovedAsideUnderAFreeNameAndNeverOverAnEarlierOne) {
  writeFileBytes(kName, "first damaged file");
  std::vector<FoundRecoveryFile> found = claimRecoveryFiles();
  ASSERT_EQ(found.size(), 1u);
  MovedAside moved = found[0].file.moveAside();
  EXPECT_FALSE(moved.error);
  EXPECT_EQ(moved.name, "KORVELIN.SAV.bad");
  writeFileBytes("KORVELIN-2.SAV", "second damaged file");
  writeFileBytes(kName, "third damaged file");
  found = claimRecoveryFiles();
  ASSERT_EQ(found.size(), 2u);
  moved = found[0].file.moveAside();
  EXPECT_FALSE(moved.error);
  EXPECT_EQ(moved.name, "KORVELIN.SAV.bad2");
  moved = found[1].file.moveAside();
  EXPECT_FALSE(moved.error);
  EXPECT_EQ(moved.name, "KORVELIN-2.SAV.bad");
  EXPECT_EQ(fileBytes("KORVELIN.SAV.bad"), "first damaged file");
  EXPECT_EQ(fileBytes("KORVELIN.SAV.bad2"), "third damaged file");
  EXPECT_EQ(fileBytes("KORVELIN-2.SAV.bad"), "second damaged file");
  EXPECT_TRUE(claimRecoveryFiles().empty()) << "the names .bad are no recovery files";
}

TEST_F(RecoveryFileTest, RemovedWhenAsked) {
  ClaimedRecoveryFile own;
  ASSERT_FALSE(createRecoveryFile(areaElevenOf(), own));
  EXPECT_FALSE(own.remove());
  EXPECT_FALSE(own.claimed());
  EXPECT_EQ(directoryListing(directory.path()), "");
}

// A second copy's file goes under the next free name, a declined file's
// name is never taken over, and every save replaces the file whole.
TEST_F(RecoveryFileTest, EachCopyTakesTheFirstFreeName) {
  ClaimedRecoveryFile first;
  ClaimedRecoveryFile second;
  ASSERT_FALSE(createRecoveryFile(areaElevenOf("Ana"), first));
  ASSERT_FALSE(createRecoveryFile(areaElevenOf("Bob"), second));
  EXPECT_EQ(first.name(), "KORVELIN.SAV");
  EXPECT_EQ(second.name(), "KORVELIN-2.SAV");
  ASSERT_FALSE(second.save(areaElevenOf("Bob Jones")));
  EXPECT_EQ(second.name(), "KORVELIN-2.SAV");
  first.release();
  ClaimedRecoveryFile third;
  ASSERT_FALSE(createRecoveryFile(areaElevenOf("Cy"), third));
  EXPECT_EQ(third.name(), "KORVELIN-3.SAV") << "KORVELIN.SAV, let go, is still there";
  second.release();
  third.release();
  EXPECT_EQ(claimedEmployees(),
            (std::vector<std::string>{"KORVELIN.SAV: Ana", "KORVELIN-2.SAV: Bob Jones",
                                      "KORVELIN-3.SAV: Cy"}));
  EXPECT_EQ(directoryListing(directory.path()), "KORVELIN-2.SAV\nKORVELIN-3.SAV\nKORVELIN.SAV\n")
      << "no temporary file";
}

// Two processes in one folder: each holds its own file, neither can claim
// the other's, and a killed copy's file is free at once.
TEST_F(RecoveryFileTest, ARunningCopysFileIsNeverClaimedAndAKilledOnesIs) {
  // The other copy first: a child would share a lock taken before the fork.
  OtherCopy other("Bob");
  ASSERT_GT(other.pid, 0);
  ClaimedRecoveryFile mine;
  ASSERT_FALSE(createRecoveryFile(areaElevenOf("Ana"), mine));
  EXPECT_EQ(mine.name(), "KORVELIN-2.SAV");
  EXPECT_EQ(claimedEmployees(), std::vector<std::string>{}) << "both held";
  mine.release();
  EXPECT_EQ(claimedEmployees(), std::vector<std::string>{"KORVELIN-2.SAV: Ana"});
  other.kill();
  EXPECT_EQ(claimedEmployees(),
            (std::vector<std::string>{"KORVELIN.SAV: Bob", "KORVELIN-2.SAV: Ana"}));
}

// The lock survives every save, though a save puts a new file under the
// name: a second process that looks at the name all the while the owner
// saves never claims it and never finds the name missing.
TEST_F(RecoveryFileTest, TheLockHoldsThroughEverySave) {
  int go[2];
  int result[2];
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(result), 0);
  const pid_t looker = ::fork();
  ASSERT_GE(looker, 0);
  if (looker == 0) {
    ::close(go[1]);
    ::close(result[0]);
    char start = 0;
    if (::read(go[0], &start, 1) < 0) {
    }
    int claimed = 0;
    int missing = 0;
    for (int look = 0; look < 2000; ++look) {
      claimed += static_cast<int>(claimRecoveryFiles().size());
      if (::access(kName.c_str(), F_OK) != 0) ++missing;
    }
    const std::string said = std::to_string(claimed) + " " + std::to_string(missing);
    if (::write(result[1], said.data(), said.size()) < 0) {
    }
    ::_exit(0);
  }
  ::close(go[0]);
  ::close(result[1]);
  // Made after the fork, so the looker holds no descriptor of it.
  ClaimedRecoveryFile mine;
  const std::error_code created = createRecoveryFile(areaElevenOf("Ana 0"), mine);
  ::close(go[1]);  // the looker starts
  ASSERT_FALSE(created);
  int saves = 0;
  pid_t ended = 0;
  while ((ended = ::waitpid(looker, nullptr, WNOHANG)) == 0) {
    ASSERT_FALSE(mine.save(areaElevenOf("Ana " + std::to_string(++saves))));
  }
  char said[32] = {};
  if (::read(result[0], said, sizeof said - 1) < 0) {
  }
  ::close(result[0]);
  EXPECT_EQ(ended, looker);
  EXPECT_STREQ(said, "0 0") << "claims of the held file, and looks that found no file, while it "
                            << "was saved " << saves << " times";
  EXPECT_GT(saves, 10) << "the saves ran while the looker looked";
  mine.release();
  EXPECT_EQ(claimedEmployees(),
            std::vector<std::string>{"KORVELIN.SAV: Ana " + std::to_string(saves)});
}

// A file of another user is never claimed, even one that could be read.
TEST_F(RecoveryFileTest, AnotherUsersFileIsNeverClaimed) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  writeFileBytes(kName, recoveryText(areaElevenOf()));
  ASSERT_EQ(::chown(kName.c_str(), 65534, 65534), 0);
  ASSERT_EQ(::chmod(kName.c_str(), 0644), 0);
  EXPECT_TRUE(claimRecoveryFiles().empty());
  ASSERT_EQ(::chown(kName.c_str(), 0, 0), 0);
  EXPECT_EQ(claimedEmployees(), std::vector<std::string>{kName + ": Jane Doe"});
}

}  // namespace
}  // namespace korvelin
