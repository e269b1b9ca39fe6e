#include "console/console.h"

#include <gtest/gtest.h>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::Arrival;
using testing::ScriptedBackend;

struct ConsoleTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
};

TEST_F(ConsoleTest, EightyCharactersThenLineEndLeaveNoEmptyRow) {
  console.moveCursor(3, 1);
  console.writeLine(std::string(80, 'x'));
  EXPECT_EQ(console.cursorRow(), 4);
  EXPECT_EQ(console.cursorColumn(), 1);
  EXPECT_EQ(console.screen().cursor.row, 4);
}

}  // namespace
}  // namespace korvelin
