#include "session/recovery_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

SavedAppraisal areaElevenOfJane() {
  SavedAppraisal saved;
  saved.progress = {Stage::AreaPass, 11};
  saved.savedAt = {2026, 1, 5, 9, 3, 0};
  saved.appraisal.employeeName = "Jane Doe";
  saved.appraisal.socialSecurityNumber = "123-45-6789";
  for (int area = 1; area <= 10; ++area) rateArea(saved.appraisal, area, kRatingScale[1]);
  return saved;
}

struct RecoveryFileTest : ::testing::Test {
  TempWorkingDirectory directory;
};

TEST_F(RecoveryFileTest, SavedForTheOwnerAloneAndReadBack) {
  const mode_t umask = ::umask(022);
  const std::error_code error = saveRecoveryFile(areaElevenOfJane());
  ::umask(umask);
  ASSERT_FALSE(error);
  struct stat status {};
  ASSERT_EQ(::lstat(kName.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u) << "it holds a social security number";
  EXPECT_EQ(directoryListing(directory.path()), kName + "\n") << "no temporary file stays";
  const RecoveryLoad load = loadRecoveryFile();
  ASSERT_EQ(load.found, RecoveryFound::Readable);
  EXPECT_EQ(load.saved->progress, (Progress{Stage::AreaPass, 11}));
  EXPECT_EQ(load.saved->appraisal.socialSecurityNumber, "123-45-6789");
  EXPECT_EQ(load.saved->appraisal.areaRating[9], "Very Good    ");
}

TEST_F(RecoveryFileTest, NoFileIsNone) {
  EXPECT_EQ(loadRecoveryFile().found, RecoveryFound::None);
  EXPECT_FALSE(removeRecoveryFile()) << "nothing to remove is no error";
}

TEST_F(RecoveryFileTest, WhatIsNoReadableFileOfThisVersionIsUnreadable) {
  const std::string good = recoveryText(areaElevenOfJane());
  struct Case {
    const char* name;
    void (*make)(const std::string& good);
  };
  const Case cases[] = {
      {"truncated", [](const std::string& g) { writeFileBytes(kName, g.substr(0, 300)); }},
      {"empty", [](const std::string&) { writeFileBytes(kName, ""); }},
      {"another version", [](const std::string& g) {
         std::string text = g;
         text.replace(text.find("version 1"), 9, "version 9");
         writeFileBytes(kName, text);
       }},
      {"endless", [](const std::string& g) { writeFileBytes(kName, g + std::string(1 << 20, 'x')); }},
      {"a symbolic link to a good file", [](const std::string& g) {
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
    EXPECT_EQ(loadRecoveryFile().found, RecoveryFound::Unreadable);
  }
}

TEST_F(RecoveryFileTest, MovedAsideUnderAFreeNameAndNeverOverAnEarlierOne) {
  writeFileBytes(kName, "first damaged file");
  MovedAside moved = moveRecoveryFileAside();
  EXPECT_FALSE(moved.error);
  EXPECT_EQ(moved.name, "KORVELIN.SAV.bad");
  writeFileBytes(kName, "second damaged file");
  moved = moveRecoveryFileAside();
  EXPECT_FALSE(moved.error);
  EXPECT_EQ(moved.name, "KORVELIN.SAV.bad2");
  EXPECT_EQ(fileBytes("KORVELIN.SAV.bad"), "first damaged file");
  EXPECT_EQ(fileBytes("KORVELIN.SAV.bad2"), "second damaged file");
  EXPECT_FALSE(fs::exists(kName));
}

TEST_F(RecoveryFileTest, RemovedWhenAsked) {
  ASSERT_FALSE(saveRecoveryFile(areaElevenOfJane()));
  EXPECT_FALSE(removeRecoveryFile());
  EXPECT_EQ(directoryListing(directory.path()), "");
}

}  // namespace
}  // namespace korvelin
