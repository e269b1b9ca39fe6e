/*
 * Tests the drawing helpers against a Console writing to a ScriptedBackend, reading results back
 * from its 1-based 24 by 80 Screen. Each test prepares the screen, calls one helper, then checks
 * exact cell text, colour and the cursor position the helper leaves behind.
 */
#include "console/furniture.h"

#include <gtest/gtest.h>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::ScriptedBackend;

struct FurnitureTest : ::testing::Test {
  ScriptedBackend backend;
  // Declared after backend, so the backend is built before the console that refers to it.
  Console console{backend};
  const Screen& screen() { return console.screen(); }
  // Writes c into all 1920 cells, so any cell a helper leaves untouched still shows c.
  void fillScreen(char c) {
    for (int row = 1; row <= 24; ++row) {
      console.moveCursor(row, 1);
      console.write(std::string(80, c));
    }
  }
};

TEST_F(FurnitureTest, ScreenBoxClearsAndDrawsA79ColumnDoubleLineBox) {
  fillScreen('#');
  console.setColor(10, 0);
  drawScreenBox(console, 5, 6);
  EXPECT_EQ(screen().text(4), std::string(80, ' ')) << "rows above are cleared";
  // The box spans columns 1 to 79: corner, 77 line codes, corner, with column 80 left blank. With
  // top 5 and 6 inner rows, the borders fall on rows 5 and 12.
  EXPECT_EQ(screen().text(5), "\xC9" + std::string(77, '\xCD') + "\xBB ");
  for (int row = 6; row <= 11; ++row) {
    EXPECT_EQ(screen().text(row), "\xBA" + std::string(77, ' ') + "\xBA ") << "row " << row;
  }
  EXPECT_EQ(screen().text(12), "\xC8" + std::string(77, '\xCD') + "\xBC ");
  EXPECT_EQ(screen().text(13), std::string(80, ' '));
  // The cursor ends on column 1 of the row just below the bottom border.
  EXPECT_EQ(screen().cursor.row, 13);
  EXPECT_EQ(screen().cursor.column, 1);
  EXPECT_EQ(screen().at(5, 1).foreground, 10);
}

TEST_F(FurnitureTest, ScreenBoxWithNoInnerRowsPutsTheBordersTogether) {
  // With zero inner rows the bottom border sits directly under the top one, on row 2, and the
  // cursor goes to row 3.
  drawScreenBox(console, 1, 0);
  EXPECT_EQ(screen().at(1, 1).code, 0xC9);
  EXPECT_EQ(screen().at(2, 1).code, 0xC8);
  EXPECT_EQ(screen().cursor.row, 3);
}

TEST_F(FurnitureTest, BoxAtCoordinatesHidesTheCursorAndTouchesNothingOutside) {
  fillScreen('#');
  console.moveCursor(1, 1, true);
  // Per the checks below, this box runs from row 4, column 5 to row 20, column 77, and the cursor
  // ends just past the bottom right corner.
  drawBox(console, 4, 5, 20, 77);
  EXPECT_FALSE(screen().cursor.visible);
  EXPECT_EQ(screen().cursor.row, 20);
  EXPECT_EQ(screen().cursor.column, 78);
  EXPECT_EQ(screen().text(4, 4, 3), "#\xC9\xCD");
  EXPECT_EQ(screen().text(4, 76, 3), "\xCD\xBB#");
  // Inner rows are blanked between the borders, while columns 4 and 78 keep the fill.
  EXPECT_EQ(screen().text(12, 4, 74), "#\xBA" + std::string(71, ' ') + "\xBA");
  EXPECT_EQ(screen().at(12, 78).code, '#');
  EXPECT_EQ(screen().text(20, 5, 73), "\xC8" + std::string(71, '\xCD') + "\xBC");
  EXPECT_EQ(screen().text(21), std::string(80, '#'));
  EXPECT_EQ(screen().text(3), std::string(80, '#'));
}

TEST_F(FurnitureTest, CentringSpacesHalveToEven) {
  struct Case {
    std::size_t length;
    int spaces;
  };
  // Expected counts are (77 - length) / 2 with halves rounded to even and negatives clamped to
  // zero: 30 gives 23.5, so 24; 32 gives 22.5, so 22; 0 gives 38.
  for (const Case c : {Case{30, 24}, Case{32, 22}, Case{75, 1}, Case{76, 0}, Case{77, 0},
                       Case{90, 0}, Case{0, 38}}) {
    SCOPED_TRACE(c.length);
    console.moveCursor(2, 3);
    writeCentringSpaces(console, std::string(c.length, 'x'));
    // The cursor starts at column 3 each time, so its movement equals the spaces written.
    EXPECT_EQ(console.cursorColumn(), 3 + c.spaces);
  }
}

TEST_F(FurnitureTest, RowClearingRoutinesBlankTheirRows) {
  fillScreen('#');
  clearRows22To23(console);
  // Only columns 1 to 72 of rows 22 and 23 are blanked.
  EXPECT_EQ(screen().text(22), std::string(72, ' ') + std::string(8, '#'));
  EXPECT_EQ(screen().text(23), std::string(72, ' ') + std::string(8, '#'));
  EXPECT_EQ(screen().text(21), std::string(80, '#'));
  clearRows15To22(console);
  for (int row = 15; row <= 22; ++row) {
    // This clear stops at column 79, so column 80 keeps its fill.
    EXPECT_EQ(screen().text(row), std::string(79, ' ') + "#") << row;
  }
  EXPECT_EQ(screen().text(14), std::string(80, '#'));
}

}  // namespace
}  // namespace korvelin
