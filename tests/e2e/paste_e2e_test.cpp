// Pasting into the real binary in tmux: a paste is text, never keys, it
// lands in the comment editor in one piece, and bracketed paste is off again
// after every way out.

#include <signal.h>

#include <chrono>
#include <string>
#include <thread>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

bool cursorAt(const ShownScreen& screen, int row, int column) {
  return screen.cursorRow == row && screen.cursorColumn == column;
}

bool showsAt(const ShownScreen& screen, int row, int column, std::string_view text) {
  return screen.text(row, column, static_cast<int>(text.size())) == text;
}

class PasteTest : public FaultSession {
 protected:
  void startOn(const std::string& term) {
    prepareWork();
    startProgram({"export TERM=" + term + "; ", {}});
  }

  // After the program ended the pane's shell echoes what reaches it: a paste
  // shows bare, without the marks a program that left bracketed paste on
  // would make tmux send around it.
  void expectBracketedPasteOff() {
    ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
    terminal->paste("AFTERWARDS");
    ASSERT_TRUE(terminal->waitForText("AFTERWARDS")) << terminal->capture().dump();
    EXPECT_FALSE(terminal->capture().contains("200~")) << terminal->capture().dump();
    expectTerminalRestored();
  }
};

TEST_F(PasteTest, AFieldTakesAPasteUpToItsFirstLineEndAndF2LeavesPasteOff) {
  for (const std::string term : {"tmux-256color", "xterm-256color"}) {
    SCOPED_TRACE(term);
    startOn(term);
    await("Please press any key to continue.");
    terminal->type("x");
    ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
      return cursorAt(screen, 4, 40) && screen.cursorVisible;
    })) << terminal->capture().dump();
    terminal->paste("Jane Doe\nClerk\nEscape \x1b here\n");
    ASSERT_TRUE(terminal->waitForText("Jane Doe")) << terminal->capture().dump();
    ASSERT_TRUE(terminal->waitForQuiet(300ms));
    const ShownScreen screen = terminal->capture();
    EXPECT_EQ(screen.text(4, 40, 10), "Jane Doe  ");
    EXPECT_TRUE(cursorAt(screen, 4, 48)) << "the line end did not answer the field\n"
                                         << screen.dump();
    EXPECT_FALSE(screen.contains("Clerk"));
    terminal->type("\r");
    ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 6, 40); }))
        << terminal->capture().dump();
    terminal->press("F2");
    ASSERT_NO_FATAL_FAILURE(expectBracketedPasteOff());
    EXPECT_EQ(exitStatus(), "0");
    terminal.reset();
  }
}

TEST_F(PasteTest, ASignalLeavesPasteOff) {
  startOn("tmux-256color");
  await("Please press any key to continue.");
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_EQ(::kill(pid, SIGTERM), 0);
  ASSERT_NO_FATAL_FAILURE(expectBracketedPasteOff());
  EXPECT_EQ(exitStatus(), std::to_string(128 + SIGTERM));
}

// 103 characters: "written" moves whole to the second line.
constexpr std::string_view kParagraph =
    "Should reply to customer letters within two working days and keep a written record of each "
    "promise made.";

TEST_F(PasteTest, ACommentPasteIsTypedTextAndAnEscInsideItDoesNotEndTheEditor) {
  startOn("tmux-256color");
  ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
  ASSERT_NO_FATAL_FAILURE(rateAllAreas());
  await("AREAS NEEDING IMPROVEMENT:");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) { return cursorAt(s, 5, 7); }))
      << terminal->capture().dump();

  terminal->paste(std::string(kParagraph) + "\n\x1b" + "Second\tpoint.");
  // Line 2: "written ... made. Second point." ends in column 50, screen column 56.
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& s) {
    return showsAt(s, 6, 7, "written record of each promise made. Second point.") &&
           cursorAt(s, 6, 57);
  })) << terminal->capture().dump();
  EXPECT_TRUE(showsAt(terminal->capture(), 5, 7,
                      "Should reply to customer letters within two working days and keep a"));
  EXPECT_TRUE(terminal->capture().contains("AREAS NEEDING IMPROVEMENT:")) << "still editing";
  terminal->press("F2");
  ASSERT_NO_FATAL_FAILURE(expectBracketedPasteOff());
}

// A paste whose end mark never comes: after a second without a byte the
// text so far is the paste, and F2 is the quit key again.
TEST_F(PasteTest, APasteWithoutItsEndMarkEndsAfterASecondAndF2Quits) {
  startOn("tmux-256color");
  await("Please press any key to continue.");
  terminal->type("x");
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return cursorAt(screen, 4, 40) && screen.cursorVisible;
  })) << terminal->capture().dump();
  terminal->typeBytes("\x1b[200~Jane Doe");
  std::this_thread::sleep_for(300ms);
  EXPECT_TRUE(showsAt(terminal->capture(), 4, 40, "        ")) << "the paste is still open";
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return showsAt(screen, 4, 40, "Jane Doe") && cursorAt(screen, 4, 48);
  })) << terminal->capture().dump();

  terminal->press("F2");
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), "0");
  EXPECT_EQ(standardError(), "");
  expectTerminalRestored();
}

}  // namespace
}  // namespace korvelin::e2e
