// The description files shipped in data/ must fit the evaluation screen:
// rows 15 to 21, so the rating prompt on row 22 never writes over them.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "record/appraisal.h"
#include "session/area_description.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

// KORVELIN_SOURCE_DIR must be defined by the build; the shipped files are read from its data
// directory.
const std::filesystem::path kDataDir = std::filesystem::path(KORVELIN_SOURCE_DIR) / "data";

// Binary mode keeps the CR LF bytes. A file that cannot be opened yields an empty string.
std::string contentsOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedDescriptionsTest, EveryAreaHasAFileInTheScreenFormat) {
  for (const PerformanceArea& area : kPerformanceAreas) {
    const std::string name = std::string(area.fileStem) + ".REV";
    SCOPED_TRACE(name);
    const std::filesystem::path path = kDataDir / name;
    ASSERT_TRUE(std::filesystem::is_regular_file(path));
    const std::string bytes = contentsOf(path);
    ASSERT_GE(bytes.size(), 2u);
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << "the last line ends with CR LF too";

    std::vector<std::string> lines;
    std::string line;
    // Each CR must be followed by LF. The pair ends a line, and the extra ++i skips the LF. Any
    // other byte outside 32 to 126, such as a lone LF or a tab, fails the test.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\r') {
        ASSERT_TRUE(i + 1 < bytes.size() && bytes[i + 1] == '\n') << "CR without LF at " << i;
        lines.push_back(line);
        line.clear();
        ++i;
      } else {
        ASSERT_TRUE(c >= 32 && c <= 126) << "not printable ASCII at byte " << i;
        line.push_back(c);
      }
    }
    // At most seven lines fit rows 15 to 21.
    EXPECT_LE(lines.size(), 7u);
    for (std::size_t n = 0; n < lines.size(); ++n) {
      // Lines are at most 79 characters.
      EXPECT_LE(lines[n].size(), 79u) << "line " << n + 1;
    }
    // Row 15 is left free: re-rating shows the rating legend there, and the
    // attendance questions are asked there.
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], "");
    EXPECT_GE(lines.size(), 4u) << "says what to consider and what makes an E and a U";
  }
}

// Each shipped file is copied into a temporary directory and shown after "Evaluation: " has been
// written on row 22. The cursor must not move below row 22, and that text must survive.
TEST(ShippedDescriptionsTest, ShownTheyLeaveRowTwentyTwoFree) {
  testing::TempWorkingDirectory dir;
  for (const PerformanceArea& area : kPerformanceAreas) {
    const std::string name = std::string(area.fileStem) + ".REV";
    SCOPED_TRACE(name);
    testing::writeFileBytes(dir.path() / name, contentsOf(kDataDir / name));
    testing::ScriptedBackend backend;
    Console console{backend};
    console.moveCursor(22, 10);
    console.write("Evaluation: ");
    showAreaDescription(console, area.fileStem);
    EXPECT_LE(console.cursorRow(), 22);
    EXPECT_EQ(console.screen().text(22, 10, 12), "Evaluation: ");
  }
}

}  // namespace
}  // namespace korvelin
