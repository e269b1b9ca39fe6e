#include "session/session_driver.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/description_files.h"
#include "support/recording_backend.h"
#include "support/scripted_backend.h"
#include "support/temp_dir.h"

namespace korvelin {
namespace {

using testing::Arrival;
using testing::dump;
using testing::RecordingBackend;
using testing::TempWorkingDir;

const std::vector<std::string> kMissingFilesText{
    "FILES ARE NOT IN THIS DIRECTORY",
    "Please locate the 16 files associated with this",
    "this program, move them to this directory and restart.",
};

void expectMissingFilesScreen(const Screen& screen) {
  EXPECT_EQ(screen.text(10, 15, 31), kMissingFilesText[0]) << dump(screen);
  EXPECT_TRUE(blinks(screen.at(10, 15)));
  EXPECT_EQ(screen.text(12, 15, 47), kMissingFilesText[1]);
  EXPECT_EQ(screen.text(13, 15, 54), kMissingFilesText[2]);
}

struct SessionDriverTest : ::testing::Test {
  TempWorkingDir dir;
  RecordingBackend backend;
  Console console{backend};
};

// Driven from the start of the session: the keys are those of the stages
// that run before the area pass reaches area 16.
TEST_F(SessionDriverTest, MissingHouseFileEndsTheSessionAsAFailure) {
  testing::writeDescriptionFiles(dir, testing::oneLineDescription, "HOUSE");
  for (int area = 1; area <= 15; ++area) {
    if (area == kAttendanceArea) backend.type("1\r1\r");
    backend.type("e\r");
  }
  const Millis before = backend.now();
  const SessionEnd end = runSession(console);
  EXPECT_TRUE(backend.scriptDone()) << "areas 1 to 15 were rated";
  EXPECT_EQ(backend.screensAtKeyWaits.back().text(15, 1, 26), "Description of area APPEAR");

  EXPECT_NE(end.exitStatus, 0);
  EXPECT_EQ(end.linesToKeep, kMissingFilesText);
  EXPECT_NE(end.errorLine.find("HOUSE.REV"), std::string::npos) << end.errorLine;
  // The message stays: the screen is not cleared at the end.
  expectMissingFilesScreen(console.screen());
  expectMissingFilesScreen(backend.shown());
  EXPECT_GE(backend.now() - before, ticksToMillis(36)) << "shown for two seconds";
}

TEST_F(SessionDriverTest, QuitKeyDuringTheMissingFilesPauseOnlyShortensIt) {
  backend.press(extendedKey(scan::F2), Arrival::DuringWait);
  const SessionEnd end = runSession(console);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_NE(end.exitStatus, 0);
  EXPECT_EQ(end.linesToKeep, kMissingFilesText);
  expectMissingFilesScreen(console.screen());
}

TEST_F(SessionDriverTest, AreaPassThenSummaryWithTheTotal) {
  testing::writeDescriptionFiles(dir);
  for (int area = 1; area <= kAreaCount; ++area) {
    if (area == kAttendanceArea) backend.type("1\r1\r");
    backend.type("e\r");
  }
  backend.type("n\r");
  const SessionEnd end = runSession(console);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_EQ(end.exitStatus, 0);
  // Sixteen E ratings total 64: the summary's verdict.
  const Screen& summary = backend.screensAtKeyWaits.back();
  EXPECT_EQ(summary.text(13, 8, 53), "Overall evaluation: Consistently outstanding - Unique")
      << dump(summary);
}

}  // namespace
}  // namespace korvelin
