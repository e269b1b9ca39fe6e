/*
 * Checks moveFileAside, which renames a file to a given base name or, when that is taken, to the
 * base with a number from 2 upward, and returns a MovedAside holding the name chosen or an error.
 * Each test runs in a fresh TempWorkingDirectory, so only the names a test creates are taken.
 */
#include "files/move_aside.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::directoryListing;
using testing::fileBytes;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// Each move takes the first free name; nothing already there is replaced,
// whether a file or a directory holds the name.
TEST(MoveAside, TakesTheFirstFreeNameAndNeverReplacesAnything) {
  TempWorkingDirectory directory;
  writeFileBytes("F.bad", "older");
  fs::create_directory("F.bad2");
  writeFileBytes("F", "damaged");
  // F.bad is a file and F.bad2 is a directory, and both count as taken, so the first free name is
  // F.bad3.
  const MovedAside moved = moveFileAside("F", "F.bad");
  EXPECT_FALSE(moved.error) << moved.error.message();
  EXPECT_EQ(moved.name, "F.bad3");
  EXPECT_EQ(fileBytes("F.bad3"), "damaged");
  EXPECT_EQ(fileBytes("F.bad"), "older");
  EXPECT_EQ(directoryListing("."), "F.bad\nF.bad2\nF.bad3\n");
}

TEST(MoveAside, FailuresAreValuesAndMoveNothing) {
  TempWorkingDirectory directory;
  MovedAside moved = moveFileAside("F", "F.bad");
  EXPECT_EQ(moved.error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(moved.name, "");

  writeFileBytes("F", "damaged");
  writeFileBytes("F.bad", "1");
  // F.bad and F.bad2 through F.bad99 are all taken, so the move is expected to fail with
  // file_exists, leave F where it is and not try F.bad100.
  for (int n = 2; n <= 99; ++n) writeFileBytes("F.bad" + std::to_string(n), "n");
  moved = moveFileAside("F", "F.bad");
  EXPECT_EQ(moved.error, std::errc::file_exists);
  EXPECT_EQ(fileBytes("F"), "damaged");
  EXPECT_FALSE(fs::exists("F.bad100"));
}

}  // namespace
}  // namespace korvelin
