/*
 * Tests placeFile, which writes bytes under a name with a given mode only if the name still holds
 * what identifyFile recorded earlier, or still holds nothing. It reports Placed or NameChanged in
 * a PlacementResult. Each case takes the identity through identityOf, simulates another program
 * changing the name, and calls placeFile. It then checks the outcome, the contents left under the
 * name, and that the directory holds no temporary file. A race test forks two processes that save
 * the same name at once and requires exactly one of them to be told Placed.
 */
#include "files/file_placement.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::directoryListing;
using testing::fileBytes;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

// identifyFile returns an error code, and the identity holds a value only when something is under
// the name. Every use here expects no error.
std::optional<FileIdentity> identityOf(const std::string& name) {
  std::optional<FileIdentity> identity;
  EXPECT_FALSE(identifyFile(name, identity)) << name;
  return identity;
}

// What the name held when the user was asked, what happened to it before
// the save, and whether the save may go on.
TEST(FilePlacement, PlacesTheFileOnlyWhileTheNameHoldsWhatWasSeen) {
  // The "rewritten in place" row keeps the same file but changes its contents, and must still give
  // NameChanged. The identity therefore covers more than which file the name points at.
  const struct {
    const char* name;
    const char* seen;                 // nullptr: nothing under the name
    std::function<void()> meanwhile;  // another program's doing
    Placement expected;
    const char* left;  // what AB.prn holds afterwards (nullptr: nothing)
  } cases[] = {
      {"nothing there, still nothing", nullptr, [] {}, Placement::Placed, "new"},
      {"nothing there, then a file appeared", nullptr, [] { writeFileBytes("AB.prn", "other"); },
       Placement::NameChanged, "other"},
      {"nothing there, then a dangling link appeared", nullptr,
       [] { std::filesystem::create_symlink("nowhere", "AB.prn"); }, Placement::NameChanged,
       nullptr},
      {"an earlier file, still the same", "earlier", [] {}, Placement::Placed, "new"},
      {"an earlier file, replaced by another", "earlier",
       [] {
         writeFileBytes("other", "other");
         // The rename puts a different file under the name, so the identity changes even though a
         // file is still there.
         std::filesystem::rename("other", "AB.prn");
       },
       Placement::NameChanged, "other"},
      {"an earlier file, rewritten in place", "earlier",
       [] { writeFileBytes("AB.prn", "earlier, longer"); }, Placement::NameChanged,
       "earlier, longer"},
      {"an earlier file, removed", "earlier", [] { std::filesystem::remove("AB.prn"); },
       Placement::NameChanged, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempWorkingDirectory dir;
    if (c.seen != nullptr) writeFileBytes("AB.prn", c.seen);
    const std::optional<FileIdentity> seen = identityOf("AB.prn");
    EXPECT_EQ(seen.has_value(), c.seen != nullptr);
    c.meanwhile();
    // The identity taken before the change is passed, so placeFile compares it against what the
    // name holds now.
    const PlacementResult result = placeFile("AB.prn", "new", 0600, seen);
    EXPECT_EQ(result.placement, c.expected);
    // A changed name is an outcome, not an error, so error stays unset in every row.
    EXPECT_FALSE(result.error);
    if (c.left != nullptr) {
      EXPECT_EQ(fileBytes("AB.prn"), c.left);
      EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n") << "no temporary file";
    } else if (std::filesystem::is_symlink("AB.prn")) {
      EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n") << "the link stays, no temporary";
    } else {
      EXPECT_EQ(directoryListing(dir.path()), "") << "nothing created";
    }
  }
}

TEST(FilePlacement, APlacedFileHasTheModeAndOneName) {
  TempWorkingDirectory dir;
  // std::nullopt means nothing was under the name when the user was asked.
  ASSERT_EQ(placeFile("AB.prn", "new", 0600, std::nullopt).placement, Placement::Placed);
  struct stat status {};
  ASSERT_EQ(::stat("AB.prn", &status), 0);
  // Masking with 07777 keeps the permission and special bits and drops the file-type bits, so
  // exactly 0600 must remain.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_EQ(status.st_nlink, 1u) << "the temporary name is gone";
}

// Two processes save under one name at the same moment, many times over,
// both having seen nothing there, or both the same earlier file: exactly one
// of them may be told that its file was placed, and the name holds its file.
TEST(FilePlacement, TwoCopiesSavingOneNameAtOnceNeverBothPlaceTheirFile) {
  TempWorkingDirectory dir;
  for (const bool replacing : {false, true}) {
    // Forty rounds per mode give the two processes many chances to overlap in time.
    for (int round = 0; round < 40; ++round) {
      SCOPED_TRACE(std::string(replacing ? "replacing" : "creating") + ", round " +
                   std::to_string(round));
      std::filesystem::remove("AB.prn");
      if (replacing) writeFileBytes("AB.prn", "earlier");
      // Taken once in the parent before forking, so both copies check against the same identity.
      const std::optional<FileIdentity> seen = identityOf("AB.prn");
      int start[2];
      ASSERT_EQ(::pipe(start), 0);
      pid_t copies[2];
      for (int copy = 0; copy < 2; ++copy) {
        copies[copy] = ::fork();
        ASSERT_GE(copies[copy], 0);
        if (copies[copy] == 0) {
          ::close(start[1]);
          char go = 0;
          // Each child blocks here until the read returns 0, which happens only when every write
          // end is closed. The child closes its own inherited write end first, otherwise it would
          // keep the pipe open and never see end of file.
          if (::read(start[0], &go, 1) < 0) {
          }  // both start when the pipe closes
          // The outcome is mapped to an exit status so the parent can tell results apart: 10 for
          // Placed, 11 for NameChanged, 12 for anything else.
          const PlacementResult result =
              placeFile("AB.prn", "copy " + std::to_string(copy), 0600, seen);
          ::_exit(result.placement == Placement::Placed        ? 10
                  : result.placement == Placement::NameChanged ? 11
                                                               : 12);
        }
      }
      ::close(start[0]);
      ::close(start[1]);
      int placed = 0;
      int winner = -1;
      for (int copy = 0; copy < 2; ++copy) {
        int status = 0;
        ASSERT_EQ(::waitpid(copies[copy], &status, 0), copies[copy]);
        ASSERT_TRUE(WIFEXITED(status));
        const int code = WEXITSTATUS(status);
        // Status 12 would mean a placement other than the two that a race may produce.
        EXPECT_TRUE(code == 10 || code == 11) << "copy " << copy << " ended with " << code;
        if (code == 10) {
          ++placed;
          winner = copy;
        }
      }
      // Both copies saw the same state, so at most one may win. Exactly one must.
      EXPECT_EQ(placed, 1);
      if (placed == 1) {
        // The name must hold the winner's bytes, for example "copy 1" when copy 1 exited with 10.
        EXPECT_EQ(fileBytes("AB.prn"), "copy " + std::to_string(winner));
      }
      // Checked every round, so a temporary file left by the losing copy is caught in that round.
      EXPECT_EQ(directoryListing(dir.path()), "AB.prn\n") << "no temporary file";
    }
  }
}

}  // namespace
}  // namespace korvelin
