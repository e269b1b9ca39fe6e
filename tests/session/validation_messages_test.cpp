/*
 * Parameterised tests shared by showInvalidEntry and showNotANumber. Each MessageCase gives the
 * function, its column on row 23, its text and the foreground it blinks in. The first test fills
 * the screen with '#', so blanked cells show as spaces and untouched ones as '#'. It then checks
 * the frame shown during the pause, the single tone, the elapsed time on the backend's clock and
 * the cleanup afterwards. The second test checks that a key arriving mid-pause cuts it short and
 * is left unread.
 */
#include "session/validation_messages.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::Arrival;
using testing::ScriptedBackend;

struct ValidationMessageFixture : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
  const Screen& screen() { return console.screen(); }
  void fillScreen(char c) {
    for (int row = 1; row <= 24; ++row) {
      console.moveCursor(row, 1);
      console.write(std::string(80, c));
    }
  }
};

struct MessageCase {
  std::string name;
  // The message function under test; both cases take only the console.
  void (*show)(Console&);
  int column;
  std::string text;
  // The foreground value the message's first cell must carry while it is shown.
  int blinkColour;
};

class ValidationMessageTest : public ValidationMessageFixture,
                              public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ValidationMessageTest, ShowsBlinkingThenErasesAndLeavesNormalColours) {
  const MessageCase& c = GetParam();
  fillScreen('#');
  console.setColor(10, 0);
  // Time is read from the backend's scripted clock, so the pause is measured without real waiting.
  const Millis start = backend.now();
  c.show(console);
  // What the user saw during the pause.
  const Screen& seen = backend.shown();
  EXPECT_EQ(seen.text(23, c.column, static_cast<int>(c.text.size())), c.text);
  EXPECT_EQ(seen.at(23, c.column).foreground, c.blinkColour);
  // Columns 18 to 71 of row 15 (54 cells) are blanked while the message shows, and the '#' at 17
  // and 72 must survive.
  EXPECT_EQ(seen.text(15, 18, 54), std::string(54, ' '));
  EXPECT_EQ(seen.at(15, 17).code, '#');
  EXPECT_EQ(seen.at(15, 72).code, '#');
  ASSERT_EQ(backend.tones().size(), 1u);
  EXPECT_EQ(backend.tones()[0].frequency, 999);
  EXPECT_EQ(backend.tones()[0].duration, 220);
  EXPECT_EQ(backend.now() - start, 989) << "a one-second pause";
  // Afterwards.
  EXPECT_EQ(screen().text(23, c.column, 42), std::string(42, ' '));
  // Rows 22 and 23 are erased for 42 cells from the message column. The '#' just left of that
  // column shows that erasing starts exactly there.
  EXPECT_EQ(screen().text(22, c.column, 42), std::string(42, ' '));
  EXPECT_EQ(screen().at(22, c.column - 1).code, '#');
  EXPECT_EQ(console.foreground(), 10);
  EXPECT_EQ(console.background(), 0);
  // The cursor must end at row 23, column 1.
  EXPECT_EQ(screen().cursor.row, 23);
  EXPECT_EQ(screen().cursor.column, 1);
}

TEST_P(ValidationMessageTest, AKeyEndsThePauseAndWaitsForTheNextPoll) {
  const MessageCase& c = GetParam();
  // The key arrives during the pause's timed wait, not before the call.
  backend.type("z", Arrival::DuringWait);
  const Millis start = backend.now();
  c.show(console);
  EXPECT_LT(backend.now() - start, 989);
  EXPECT_EQ(screen().text(23, c.column, 42), std::string(42, ' '));
  // The key ended the pause but was not consumed, so the next poll still returns it.
  EXPECT_EQ(console.pollKey(), "z");
}

// The lambda names each instantiated test after its case's name field.
INSTANTIATE_TEST_SUITE_P(Messages, ValidationMessageTest,
                         ::testing::Values(MessageCase{"InvalidEntry", showInvalidEntry, 30,
                                                       "NOT A VALID ENTRY - TRY AGAIN!", 26},
                                           MessageCase{"NotANumber", showNotANumber, 20,
                                                       "NOT VALID - MUST BE A NUMBER", 25}),
                         [](const auto& testInfo) { return testInfo.param.name; });

}  // namespace
}  // namespace korvelin
