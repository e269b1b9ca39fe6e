#include "session/area_evaluation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "session/area_description.h"
#include "support/description_files.h"
#include "support/scripted_backend.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::Arrival;
using testing::dump;

// An 80-column row of spaces with `text` placed from `column` on.
std::string rowWith(int column, std::string_view text, std::string base = std::string(80, ' ')) {
  base.replace(static_cast<std::size_t>(column - 1), text.size(), text);
  return base;
}
const std::string kBlankRow(80, ' ');

struct AreaEvaluationTest : ::testing::Test {
  testing::TempWorkingDirectory dir;
  testing::ScriptedBackend backend;
  Console console{backend};
  Appraisal appraisal;

  void SetUp() override { console.setColor(10, 0); }

  std::vector<int> toneFrequencies() const {
    std::vector<int> out;
    for (const testing::ToneRecord& tone : backend.tones()) out.push_back(tone.frequency);
    return out;
  }

  // True when some screen shown had `text` at (row, column).
  bool wasShown(int row, int column, std::string_view text) const {
    return std::any_of(backend.screensShown().begin(), backend.screensShown().end(),
                       [&](const Screen& s) {
                         return s.text(row, column, static_cast<int>(text.size())) == text;
                       });
  }
};

// Keys that rate all sixteen areas E, answering 1 to both counts.
void typeAllExcellent(testing::ScriptedBackend& backend) {
  for (const PerformanceArea& area : kPerformanceAreas) {
    if (area.number == kAttendanceArea) backend.type("1\r1\r");
    backend.type("e\r");
  }
}

TEST_F(AreaEvaluationTest, HeaderScreen) {
  testing::writeDescriptionFiles(dir);
  appraisal.employeeName = "Pat Smiths";
  appraisal.dateLine = "March  5, 2024";
  typeAllExcellent(backend);
  evaluateAreas(console, appraisal);

  ASSERT_FALSE(backend.screensAtKeyWaits().empty());
  const Screen& header = backend.screensAtKeyWaits().front();
  const std::string side = rowWith(79, "\xBA", rowWith(1, "\xBA"));
  // 42 characters: (77 - 42) / 2 = 17.5 spaces, rounded to the even 18.
  const std::string heading = "Evaluation of Pat Smiths at March  5, 2024";
  const std::string expected[13] = {
      "\xC9" + std::string(77, '\xCD') + "\xBB ",
      rowWith(3 + 18, heading, side),
      side,
      rowWith(5, "The various areas will be presented one at a time.", side),
      rowWith(5, "Please assign one of the following evaluations.", side),
      side,
      rowWith(10, "(E) Excellent     - Consistently outstanding - Unique", side),
      rowWith(10, "(V) Very Good     - Exceeds expectations - objectives", side),
      rowWith(10, "(G) Good          - Satisfactory - meets objectives", side),
      rowWith(10, "(F) Fair          - Below expectations - needs improvement", side),
      rowWith(10, "(U) Unacceptable  - Not acceptable", side),
      side,
      "\xC8" + std::string(77, '\xCD') + "\xBC ",
  };
  for (int row = 1; row <= 13; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(header.text(row), expected[row - 1]) << dump(header);
    // The pass never touches the header.
    EXPECT_EQ(console.screen().text(row), expected[row - 1]) << dump(console.screen());
  }
  EXPECT_EQ(header.at(7, 10).foreground, 10);
}

TEST_F(AreaEvaluationTest, RatingEntries) {
  struct Case {
    const char* typed;
    const char* label;  // nullptr: refused
  } cases[] = {
      {"e", "Excellent    "}, {"E", "Excellent    "}, {"v", "Very Good    "},
      {"G", "Good         "}, {"f", "Fair         "}, {"u", "Unacceptable "},
      {"", nullptr},          {"EX", nullptr},        {" E", nullptr},
      {"E ", nullptr},        {"1", nullptr},         {"x", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    backend.forgetScreens();
    const std::size_t tonesBefore = backend.tones().size();
    console.moveCursor(15, 1);
    console.writeLine("description text on row fifteen, long enough");
    backend.type(std::string(c.typed) + "\r");
    const Rating* rating = askRating(console);
    EXPECT_TRUE(wasShown(22, 10, "Evaluation: "));
    if (c.label != nullptr) {
      ASSERT_NE(rating, nullptr);
      EXPECT_EQ(rating->shortLabel, c.label);
      EXPECT_TRUE(wasShown(22, 30, c.label)) << "the label replaces the letter for a second";
      for (int row = 15; row <= 22; ++row) EXPECT_EQ(console.screen().text(row), kBlankRow);
      EXPECT_EQ(backend.tones().size(), tonesBefore);
    } else {
      EXPECT_EQ(rating, nullptr);
      EXPECT_TRUE(wasShown(23, 30, "NOT A VALID ENTRY - TRY AGAIN!"));
      ASSERT_EQ(backend.tones().size(), tonesBefore + 1);
      EXPECT_EQ(backend.tones().back().frequency, 999);
      EXPECT_EQ(console.screen().text(22, 30, 42), std::string(42, ' '));
      EXPECT_EQ(console.screen().text(23, 30, 42), std::string(42, ' '));
    }
  }
}

TEST_F(AreaEvaluationTest, CountAnswers) {
  struct Case {
    const char* typed;
    int stored;  // -1: refused
  } cases[] = {
      {"12abc", 12}, {"2.5", 2},       {"3.5", 4},         {"0", 0},
      {"7 days", 7}, {"32767", 32767}, {"32767.4", 32767}, {"", -1},
      {"-1", -1},    {" 5", -1},       {"abc", -1},        {".5", -1},
      {"40000", -1}, {"32767.5", -1},  {"32768", -1},      {"99999999999999999999", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
    backend.forgetScreens();
    const std::size_t tonesBefore = backend.tones().size();
    appraisal.absences = -5;
    backend.type(std::string(c.typed) + "\r");
    if (c.stored < 0) backend.type("9\r");
    backend.type("0\r");
    askAttendance(console, appraisal);
    EXPECT_TRUE(backend.scriptDone());
    const bool refused = c.stored < 0;
    EXPECT_EQ(appraisal.absences, refused ? 9 : c.stored);
    EXPECT_EQ(appraisal.timesLate, 0);
    // The attendance tone, then one message tone per refused answer.
    EXPECT_EQ(backend.tones().size(), tonesBefore + (refused ? 2u : 1u));
    EXPECT_EQ(wasShown(23, 20, "NOT VALID - MUST BE A NUMBER"), refused);
  }
}

TEST_F(AreaEvaluationTest, AttendanceScreen) {
  backend.type("40000\r12abc\r2.5\r");
  askAttendance(console, appraisal);
  EXPECT_EQ(appraisal.absences, 12);
  EXPECT_EQ(appraisal.timesLate, 2);
  ASSERT_EQ(backend.tones().size(), 2u);
  EXPECT_EQ(backend.tones()[0].frequency, 555);
  EXPECT_EQ(backend.tones()[0].duration, ticksToMillis(3));
  EXPECT_EQ(backend.tones()[1].frequency, 999);

  // While the first answer is typed: the blinking reminder and the question.
  const Screen& asking = backend.screensAtKeyWaits().front();
  EXPECT_EQ(asking.text(14, 25, 23), "Please consult records!");
  EXPECT_TRUE(blinks(asking.at(14, 25)));
  EXPECT_EQ(shownForeground(asking.at(14, 25)), 10);
  EXPECT_EQ(asking.text(15, 15, 23), "No. Absences past year?");
  EXPECT_EQ(asking.cursor.row, 15);
  EXPECT_EQ(asking.cursor.column, 41);
  // The refused count: its message blinked in light blue.
  const auto message = std::find_if(
      backend.screensShown().begin(), backend.screensShown().end(),
      [](const Screen& s) { return s.text(23, 20, 28) == "NOT VALID - MUST BE A NUMBER"; });
  ASSERT_NE(message, backend.screensShown().end());
  EXPECT_EQ(message->at(23, 20).foreground, 25);

  // The counts in integer form over the typed text; four and three spaces
  // were written behind the typed text, which leaves a longer answer's tail.
  const Screen& screen = console.screen();
  std::string expected = rowWith(15, "No. Absences past year?");
  expected = rowWith(41, " 12 c    ", expected);
  expected = rowWith(50, "No. Tardies?", expected);
  expected = rowWith(64, " 2    ", expected);
  EXPECT_EQ(screen.text(15), expected) << dump(screen);
  EXPECT_EQ(screen.text(14), kBlankRow) << "the reminder is erased";
  EXPECT_EQ(screen.text(23), kBlankRow);
  EXPECT_EQ(console.foreground(), 10);
}

TEST_F(AreaEvaluationTest, WholePass) {
  testing::writeDescriptionFiles(dir);
  backend.type("x\re\r");                  // area 1: refused, then E
  backend.type("V\rg\rF\ru\r");            // areas 2-5
  backend.type("abc\r40000\r3\r1\rEX\r");  // area 6: two refused counts, a refused rating
  backend.type("4\r2\rg\r");               // area 6 again: new counts, G
  for (int area = 7; area <= 15; ++area) backend.type("E\r");
  backend.type("e\r");
  evaluateAreas(console, appraisal);
  EXPECT_TRUE(backend.scriptDone());

  const std::array<std::int16_t, kAreaCount> points{4, 3, 2, 1, -10, 2, 4, 4,
                                                    4, 4, 4, 4, 4,   4, 4, 4};
  EXPECT_EQ(appraisal.areaPoints, points);
  const std::string labels[6] = {"Excellent    ", "Very Good    ", "Good         ",
                                 "Fair         ", "Unacceptable ", "Good         "};
  for (int area = 1; area <= kAreaCount; ++area) {
    SCOPED_TRACE(area);
    EXPECT_EQ(appraisal.areaRating[static_cast<std::size_t>(area - 1)],
              area <= 6 ? labels[area - 1] : "Excellent    ");
  }
  EXPECT_EQ(appraisal.absences, 4);
  EXPECT_EQ(appraisal.timesLate, 2);
  EXPECT_EQ(toneFrequencies(), (std::vector<int>{999, 555, 999, 999, 999, 555}));

  // Key waits 0-1 took "x" and Enter; wait 2 is the second prompt of area 1,
  // after its description was shown again over the blanked row 15.
  const Screen& again = backend.screensAtKeyWaits().at(2);
  EXPECT_EQ(again.text(15), rowWith(1, "Description of area KNOW")) << dump(again);
  EXPECT_EQ(again.text(22), rowWith(10, "Evaluation: "));
  EXPECT_EQ(again.text(23), kBlankRow);
  EXPECT_EQ(again.cursor.column, 30);

  // Wait 29 is the first key of area 6's second round: the tone, reminder
  // and question came again.
  const Screen& secondRound = backend.screensAtKeyWaits().at(29);
  EXPECT_EQ(secondRound.cursor.row, 15);
  EXPECT_EQ(secondRound.cursor.column, 41);
  EXPECT_EQ(secondRound.text(14, 25, 23), "Please consult records!") << dump(secondRound);
  EXPECT_EQ(secondRound.text(15, 15, 23), "No. Absences past year?");
}

TEST_F(AreaEvaluationTest, HaltKeysNeverReachTheRatingPrompt) {
  testing::writeFileBytes(dir.path() / "KNOW.REV", "one\r\ntwo\r\n");
  backend.type("q", Arrival::Already);  // waiting before the display began
  backend.type("w");                    // lets it go on
  backend.type("e\r");
  showAreaDescription(console, "KNOW");
  const Rating* rating = askRating(console);
  ASSERT_NE(rating, nullptr);
  EXPECT_EQ(rating->letter, 'E');
  EXPECT_TRUE(backend.tones().empty()) << "no invalid-entry message";
}

TEST_F(AreaEvaluationTest, KeyDuringTheLabelPauseHaltsTheNextDescription) {
  testing::writeFileBytes(dir.path() / "QUALITY.REV", "one\r\ntwo\r\n");
  backend.type("e\r");
  backend.type("k", Arrival::DuringWait);  // ends the second the label shows
  backend.type("r");                       // lets the halted description go on
  backend.type("v\r");
  const Millis start = backend.now();
  ASSERT_NE(askRating(console), nullptr);
  EXPECT_EQ(backend.now(), start) << "the pause ended at once";
  showAreaDescription(console, "QUALITY");
  const Rating* second = askRating(console);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->letter, 'V');
  // "k" halted the display before its first line, "r" let it go on.
  const Screen& halted = backend.screensAtKeyWaits().at(2);
  EXPECT_EQ(halted.text(15), kBlankRow) << dump(halted);
  EXPECT_TRUE(backend.scriptDone());
}

}  // namespace
}  // namespace korvelin
