// Starting and leaving the program on a real terminal.

#include <algorithm>

#include "e2e/e2e_fixture.h"

namespace korvelin::e2e {
namespace {

using StartupTest = ProgramInTerminal;

TEST_F(StartupTest, StartsInLightGreenOnBlackAndF2GivesTheTerminalBack) {
  prepareReadyDirectory();
  // The terminal type is given explicitly, so the colour checks below rely on a 256-colour
  // terminfo entry.
  start({}, "xterm-256color");
  ASSERT_TRUE(terminal->waitForText("Please press any key to continue."))
      << terminal->capture().dump();
  // Waits for drawing to stop so the capture is not taken halfway through a redraw.
  ASSERT_TRUE(terminal->waitForQuiet());
  const ShownScreen screen = terminal->capture();
  EXPECT_FALSE(screen.cursorVisible);
  EXPECT_EQ(screen.text(3, 23, 12), "The Korvelin");
  // 10 is in the PC palette numbering that capture() maps ANSI colours into.
  EXPECT_EQ(screen.at(3, 23).foreground, 10);
  // -1 would mean the terminal's default background, so 0 shows that black was sent explicitly.
  EXPECT_EQ(screen.at(3, 23).background, 0) << "black is real black, not the default colour";
  EXPECT_EQ(screen.at(1, 1).glyph, "╔");
  EXPECT_EQ(screen.at(1, 79).glyph, "╗");
  EXPECT_EQ(screen.at(2, 1).glyph, "║");
  EXPECT_EQ(screen.at(23, 1).glyph, "╚");
  EXPECT_EQ(screen.at(23, 79).glyph, "╝");
  EXPECT_EQ(screen.at(12, 40).background, 0);
  EXPECT_TRUE(screen.at(21, 41).blink);
  EXPECT_EQ(screen.at(21, 41).foreground, 9);

  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
}

TEST_F(StartupTest, F2InsideAFieldEndsAtOnce) {
  prepareReadyDirectory();
  start();
  ASSERT_TRUE(terminal->waitForText("Please press any key to continue."));
  terminal->type("x");
  ASSERT_TRUE(terminal->waitForText("(1) Employee Name:"));
  terminal->type("Jane Do");
  // F2 comes while "Jane Do" is still unconfirmed in the field.
  terminal->press("F2");
  ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  expectTerminalRestored();
}

TEST(NotOnATerminal, SaysSoOnStandardErrorAndFails) {
  int status = 0;
  // Standard input is /dev/null and standard error is merged into the captured output.
  const std::string output = runCommand(
      {"sh", "-c", std::string("exec ") + KORVELIN_BINARY + " </dev/null 2>&1"}, &status);
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("terminal"), std::string::npos) << output;
  // No escape byte means no terminal setup or drawing was sent.
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "nothing was drawn";
  // A single newline means the message is exactly one line.
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
}

}  // namespace
}  // namespace korvelin::e2e
