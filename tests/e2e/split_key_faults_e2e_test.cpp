// A key sequence split by a slow link: its Esc arrives alone and its rest
// later. The comment editor is where it matters: Esc ends a section, the
// arrow keys move in it.

#include <chrono>
#include <string>
#include <thread>

#include "e2e/fault_session.h"

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

class SplitKeySequence : public FaultSession {
 protected:
  // From the start to the first comment section, "abc" typed in it.
  void reachFirstSection(const std::string& setUp) {
    prepareWork();
    startProgram({setUp, {}});
    ASSERT_NO_FATAL_FAILURE(enterVitalStatistics());
    ASSERT_NO_FATAL_FAILURE(rateAllAreas());
    ASSERT_NO_FATAL_FAILURE(await("AREAS NEEDING IMPROVEMENT:"));
    terminal->type("abc");
    ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
      return screen.text(5, 7, 3) == "abc" && screen.cursorColumn == 10;
    })) << terminal->capture().dump();
  }

  // Left arrow in normal cursor mode, its Esc `gap` before the rest.
  void sendSplitLeftArrow(std::chrono::milliseconds gap) {
    terminal->press("Escape");
    std::this_thread::sleep_for(gap);
    terminal->type("[D");
  }

  // The listing after both sections, each one line long.
  void expectListing(const std::string& improvement, const std::string& strengths) {
    ASSERT_TRUE(terminal->waitFor([&](const ShownScreen& screen) {
      return screen.text(1, 1, 17) == "Needs Improvement" && screen.text(5, 1, 9) == "Strengths";
    })) << terminal->capture().dump();
    const ShownScreen listing = terminal->capture();
    EXPECT_EQ(listing.text(3, 1, 10), improvement + std::string(10 - improvement.size(), ' '))
        << listing.dump();
    EXPECT_EQ(listing.text(7, 1, 10), strengths + std::string(10 - strengths.size(), ' '))
        << listing.dump();
    terminal->press("F2");
    ASSERT_TRUE(waitForEnd()) << terminal->capture().dump();
    EXPECT_EQ(exitStatus(), "0");
    expectTerminalRestored();
  }
};

// The rest comes after the 20 ms Esc wait, so the Esc is the Esc key and
// ends the section; the rest, 60 ms later, is not typed into the next one.
TEST_F(SplitKeySequence, ALateRestIsNotTypedAsText) {
  ASSERT_NO_FATAL_FAILURE(reachFirstSection(""));
  sendSplitLeftArrow(60ms);
  ASSERT_NO_FATAL_FAILURE(await("COMMENTS REGARDING STRENGTHS"));
  terminal->type("xyz");
  terminal->press("Escape");
  ASSERT_NO_FATAL_FAILURE(expectListing("abc", "xyz"));
}

// With ESCDELAY=400 the same split arrow key (here 120 ms apart) is one
// key: the cursor moves left in the first section, which goes on.
TEST_F(SplitKeySequence, EscdelayLengthensTheEscWait) {
  ASSERT_NO_FATAL_FAILURE(reachFirstSection("export ESCDELAY=400; "));
  sendSplitLeftArrow(120ms);
  ASSERT_TRUE(terminal->waitFor([](const ShownScreen& screen) {
    return screen.contains("AREAS NEEDING IMPROVEMENT:") && screen.cursorColumn == 9;
  })) << terminal->capture().dump();
  terminal->type("X");
  terminal->press("Escape");
  ASSERT_NO_FATAL_FAILURE(await("COMMENTS REGARDING STRENGTHS"));
  terminal->type("xyz");
  terminal->press("Escape");
  ASSERT_NO_FATAL_FAILURE(expectListing("abXc", "xyz"));
}

}  // namespace
}  // namespace korvelin::e2e
