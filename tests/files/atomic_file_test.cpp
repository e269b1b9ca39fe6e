/*
 * Tests replaceFileAtomically, whose returned error code is empty on success. Each test works
 * inside a new TempWorkingDirectory and checks the listing of ".", so a leftover temporary file
 * would fail it. Success replaces the whole content byte for byte, while a failure leaves the
 * target and its contents as they were.
 */
#include "files/atomic_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::directoryListing;
using testing::fileBytes;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

TEST(AtomicFile, CreatesAndReplacesWholeFiles) {
  TempWorkingDirectory directory;
  EXPECT_FALSE(replaceFileAtomically("out.txt", "first\r\n"));
  EXPECT_EQ(fileBytes("out.txt"), "first\r\n");
  EXPECT_FALSE(replaceFileAtomically("out.txt", "2"));
  EXPECT_EQ(fileBytes("out.txt"), "2");
  EXPECT_EQ(directoryListing("."), "out.txt\n");
}

TEST(AtomicFile, AFailedRenameLeavesNoTemporaryAndReportsTheError) {
  TempWorkingDirectory directory;
  std::filesystem::create_directory("target");
  writeFileBytes("target/inside", "x");
  const std::error_code error = replaceFileAtomically("target", "content");
  ASSERT_TRUE(error);
  // Either code is accepted for renaming onto a non-empty directory.
  EXPECT_TRUE(error == std::errc::is_a_directory || error == std::errc::directory_not_empty)
      << error.message();
  EXPECT_EQ(directoryListing("."), "target\n");
  EXPECT_EQ(fileBytes("target/inside"), "x");
}

TEST(AtomicFile, AMissingDirectoryIsReported) {
  TempWorkingDirectory directory;
  const std::error_code error = replaceFileAtomically("no/such/dir/file", "content");
  EXPECT_EQ(error, std::errc::no_such_file_or_directory);
  EXPECT_EQ(directoryListing("."), "");
}

}  // namespace
}  // namespace korvelin
