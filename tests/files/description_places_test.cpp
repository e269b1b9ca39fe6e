/*
 * Tests how description files are found. shippedDirectoryFor maps an executable path to
 * share/korvelin beside its bin directory, and shippedDescriptionDirectory does this for the
 * running program. findDescriptionFile looks for a name first in a working directory and then in
 * the shipped one, matching other letter case but preferring the exact spelling. descriptionPlaces
 * lists both directories as text for display. The fixture builds both directories under one
 * temporary directory so each row starts from known contents.
 */
#include "files/description_places.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

namespace fs = std::filesystem;
using testing::writeFileBytes;

TEST(ShippedDirectoryFor, IsTheDataDirectoryBesideTheProgramsBinDirectory) {
  struct Case {
    const char* executable;
    const char* shipped;
  };
  // The last row carries the " (deleted)" suffix that Linux shows in /proc/self/exe for a binary
  // removed while running. The expected path shows the suffix is ignored.
  const Case cases[] = {
      {"/usr/bin/korvelin", "/usr/share/korvelin"},
      {"/opt/tools/bin/korvelin", "/opt/tools/share/korvelin"},
      {"/home/jane/.local/bin/korvelin", "/home/jane/.local/share/korvelin"},
      {"/usr/bin/korvelin (deleted)", "/usr/share/korvelin"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shippedDirectoryFor(c.executable), fs::path(c.shipped)) << c.executable;
  }
}

TEST(ShippedDescriptionDirectory, FollowsTheRunningProgram) {
  const std::optional<fs::path> shipped = shippedDescriptionDirectory();
  ASSERT_TRUE(shipped);
  // The expectation is computed from the test binary's own path rather than fixed: two parents up,
  // then share/korvelin.
  const fs::path program = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(*shipped, program.parent_path().parent_path() / "share" / "korvelin");
}

// Members are initialized in declaration order, so dir must come before working and shipped, which
// are built from dir.path().
struct FindDescriptionFileTest : ::testing::Test {
  testing::TempWorkingDirectory dir;
  fs::path working = dir.path() / "work";
  fs::path shipped = dir.path() / "share" / "korvelin";

  FindDescriptionFileTest() {
    fs::create_directories(working);
    fs::create_directories(shipped);
  }
};

TEST_F(FindDescriptionFileTest, WorkingDirectoryFirstThenTheShippedFiles) {
  struct Case {
    const char* name;
    std::vector<std::string> inWorking;
    std::vector<std::string> inShipped;
    // "working/NAME", "shipped/NAME" or "" for none.
    std::string found;
  };
  // The "even in other letter case" row shows a case-insensitive match in the working directory
  // beats an exact one in the shipped directory. "exact name before other case" shows that within
  // one directory, the exact spelling wins.
  const Case cases[] = {
      {"only shipped", {}, {"KNOW.REV"}, "shipped/KNOW.REV"},
      {"only in the working directory", {"KNOW.REV"}, {}, "working/KNOW.REV"},
      {"the working directory's file wins", {"KNOW.REV"}, {"KNOW.REV"}, "working/KNOW.REV"},
      {"even in other letter case", {"know.rev"}, {"KNOW.REV"}, "working/know.rev"},
      {"shipped in other letter case", {}, {"Know.Rev"}, "shipped/Know.Rev"},
      {"exact name before other case", {}, {"know.rev", "KNOW.REV"}, "shipped/KNOW.REV"},
      {"another area's file does not serve", {"HOUSE.REV"}, {"HOUSE.REV"}, ""},
      {"neither place", {}, {}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both directories are emptied and recreated for each row, so files from one case cannot
    // satisfy another.
    for (const fs::path& place : {working, shipped}) {
      fs::remove_all(place);
      fs::create_directories(place);
    }
    for (const std::string& name : c.inWorking) writeFileBytes(working / name, "w\r\n");
    for (const std::string& name : c.inShipped) writeFileBytes(shipped / name, "s\r\n");
    const std::optional<fs::path> found = findDescriptionFile("KNOW.REV", working, shipped);
    if (c.found.empty()) {
      // gtest evaluates the streamed *found only when the check fails, that is, only when found
      // holds a value.
      EXPECT_FALSE(found) << *found;
    } else {
      ASSERT_TRUE(found);
      // Makes the found path relative to the temporary root, so "working/" maps to work and
      // "shipped/" to share/korvelin. For example, "shipped/Know.Rev" becomes
      // share/korvelin/Know.Rev.
      EXPECT_EQ(found->lexically_relative(dir.path()),
                fs::path(c.found.starts_with("working/") ? "work" : "share/korvelin") /
                    c.found.substr(c.found.find('/') + 1));
    }
  }
}

TEST_F(FindDescriptionFileTest, NoShippedDirectoryLooksOnlyInTheWorkingDirectory) {
  writeFileBytes(shipped / "KNOW.REV", "s\r\n");
  // With no shipped directory given, the shipped copy is never seen, even though it exists on
  // disk.
  EXPECT_FALSE(findDescriptionFile("KNOW.REV", working, std::nullopt));
  writeFileBytes(working / "KNOW.REV", "w\r\n");
  EXPECT_EQ(findDescriptionFile("KNOW.REV", working, std::nullopt), working / "KNOW.REV");
}

TEST_F(FindDescriptionFileTest, AMissingShippedDirectoryIsNoFailure) {
  // The shipped directory no longer exists, and the search must give no value instead of failing.
  fs::remove_all(shipped);
  EXPECT_FALSE(findDescriptionFile("KNOW.REV", working, shipped));
}

TEST(DescriptionPlaces, TheWorkingDirectoryInFullThenTheShippedDirectory) {
  testing::TempWorkingDirectory dir;
  const std::vector<std::string> places = descriptionPlaces();
  ASSERT_EQ(places.size(), 2u);
  // The first place is the full current directory path, and the second is the running program's
  // shipped directory.
  EXPECT_EQ(places[0], fs::current_path().string());
  EXPECT_EQ(places[1], shippedDescriptionDirectory()->string());
}

TEST(DescriptionPlaces, BytesThatWouldActOnTheTerminalAreShownAsQuestionMarks) {
  testing::TempWorkingDirectory dir;
  // The ESC and form-feed bytes in this name are each expected as "?", while the printable bytes
  // between them stay.
  const fs::path odd = dir.path() / "a\x1b[2Jb\x0c";
  fs::create_directory(odd);
  fs::current_path(odd);
  const std::vector<std::string> places = descriptionPlaces();
  // Moves back out before asserting, so a failing ASSERT cannot leave the process inside the odd
  // directory.
  fs::current_path(dir.path());
  ASSERT_FALSE(places.empty());
  EXPECT_EQ(places[0], dir.path().string() + "/a?[2Jb?");
}

}  // namespace
}  // namespace korvelin
