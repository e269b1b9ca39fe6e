/*
 * Tests for enterVitalStatistics and correctVitalStatistics over a ScriptedBackend. The fixture
 * sets colours 10 on 0, a hidden cursor and an appraisal whose company and date line make up the
 * heading. typeFields queues eight answers, each ended by CR, in field order. fields() reads them
 * back through vitalStatistic 1 to 8. askedAt finds what was on screen at a prompt by looking for
 * a shown screen whose cursor sits at the prompt's position. Correction scripts are appended after
 * the eight answers, so both calls share one key queue in order.
 */
#include "session/vital_statistics.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::rowText;
using testing::ScriptedBackend;

// Bar cells are 15 on 12; normal text is 10 on 0, the colours the fixture sets.
bool isRed(const Cell& cell) { return cell.foreground == 15 && cell.background == 12; }
bool isGreen(const Cell& cell) { return cell.foreground == 10 && cell.background == 0; }

// In field order 1 to 8; every answer is shorter than the 35-cell bar, the longest being 11
// characters.
const std::array<std::string, 8> kAnswers{"Ann Smith", "Clerk",     "01-02-2003", "123-45-6789",
                                          "Sales",     "Bob Jones", "Cy Young",   "VP"};

// Each caption is expected verbatim at column 8 of row 2k+2 for field k.
const std::array<const char*, 8> kCaptions{
    "(1) Employee Name:", "(2) Title",    "(3) Date Hired:", "(4) Soc. Security No.:",
    "(5) Department:",    "(6) Manager:", "(7) Reviewer:",   "(8) Reviewer's Title:"};

struct VitalStatisticsTest : ::testing::Test {
  ScriptedBackend backend;
  Console console{backend};
  Appraisal appraisal;

  VitalStatisticsTest() {
    console.clearScreen();
    console.setColor(10, 0);
    console.setCursorVisible(false);
    appraisal.companyName = "Acme Tools";
    appraisal.dateLine = "March  5, 2024";
  }

  void typeFields(const std::array<std::string, 8>& answers) {
    for (const std::string& answer : answers) backend.type(answer + "\r");
  }

  // vitalStatistic numbers fields from 1, the array from 0.
  std::array<std::string, 8> fields() {
    std::array<std::string, 8> out;
    for (int k = 1; k <= 8; ++k)
      out[static_cast<std::size_t>(k - 1)] = vitalStatistic(appraisal, k);
    return out;
  }

  // The screen while the program waited for the first key of an answer at
  // (row, column) with nothing typed yet.
  const Screen* askedAt(int row, int column, std::size_t nth = 0) {
    for (const Screen& screen : backend.screensShown()) {
      // Because && short-circuits, nth is counted down only on screens whose cursor matches, so
      // nth = 2 returns the third matching screen. The pointer refers into the backend's own
      // storage.
      if (screen.cursor.row == row && screen.cursor.column == column && nth-- == 0) return &screen;
    }
    return nullptr;
  }
};

TEST_F(VitalStatisticsTest, CaptionsBarsAndAnswersStoredAsTyped) {
  typeFields(kAnswers);
  enterVitalStatistics(console, appraisal);
  EXPECT_EQ(fields(), kAnswers);
  // All queued keys were read, so no answer was skipped or read twice.
  EXPECT_TRUE(backend.scriptDone());

  const Screen& screen = console.screen();
  for (int k = 1; k <= 8; ++k) {
    SCOPED_TRACE(kCaptions[static_cast<std::size_t>(k - 1)]);
    // Field 1 is on row 4 and field 8 on row 18.
    const int row = 2 * k + 2;
    const std::string caption = kCaptions[static_cast<std::size_t>(k - 1)];
    EXPECT_EQ(rowText(screen, row, 8, static_cast<int>(caption.size())), caption);
    EXPECT_TRUE(isGreen(screen.at(row, 8)));
    const std::string& answer = kAnswers[static_cast<std::size_t>(k - 1)];
    const int length = static_cast<int>(answer.size());
    EXPECT_EQ(rowText(screen, row, 40, length), answer);
    // The bar: 35 white-on-red cells from column 40, the answer in them.
    for (int column = 40; column <= 74; ++column) {
      SCOPED_TRACE(column);
      EXPECT_TRUE(isRed(screen.at(row, column)));
      // Past the answer, the bar continues as blank cells in bar colours.
      if (column >= 40 + length) {
        EXPECT_EQ(screen.at(row, column).code, ' ');
      }
    }
    // The bar must stop exactly at columns 39 and 75.
    EXPECT_FALSE(isRed(screen.at(row, 75)));
    EXPECT_FALSE(isRed(screen.at(row, 39)));
  }
  // The box of rows 1 to 20.
  EXPECT_EQ(screen.at(1, 1).code, 201);
  EXPECT_EQ(screen.at(20, 79).code, 188);
  EXPECT_EQ(console.foreground(), 10);
  EXPECT_EQ(console.background(), 0);
}

TEST_F(VitalStatisticsTest, TheCursorShowsFromTheFirstField) {
  typeFields(kAnswers);
  enterVitalStatistics(console, appraisal);
  // The first field's prompt is at row 4, column 40. The cursor must be visible there even though
  // the fixture hid it.
  const Screen* first = askedAt(4, 40);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->cursor.visible);
  EXPECT_TRUE(console.screen().cursor.visible);
}

TEST_F(VitalStatisticsTest, TheHeadingIsCentredFromColumnTwoHalvesToEven) {
  struct Case {
    const char* company;
    int headingColumn;  // 2 + (77 - length) / 2, halves to even
  };
  // The heading is the company, 22 characters and the 14 of the date line.
  const Case cases[] = {
      {"Acme Tool", 18},     // 45: 16 spaces
      {"Acme Tools", 18},    // 46: 15.5 -> 16
      {"Acme Tools!", 17},   // 47: 15
      {"Acme Tools!!", 16},  // 48: 14.5 -> 14
      {"", 22},              // 36: 20.5 -> 20
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.company);
    // A fresh backend and console per case keep the screens of different companies apart.
    ScriptedBackend keys;
    Console screen(keys);
    screen.setColor(10, 0);
    Appraisal record;
    record.companyName = c.company;
    record.dateLine = "March  5, 2024";
    for (const std::string& answer : kAnswers) keys.type(answer + "\r");
    enterVitalStatistics(screen, record);
    // For "Acme Tools": 10 + 22 + 14 = 46 characters; (77 - 46) / 2 = 15.5, which halves to the
    // even 16, so the heading starts at column 18.
    const std::string heading = std::string(c.company) + " - Vital Statistics - March  5, 2024";
    EXPECT_EQ(rowText(screen.screen(), 2, c.headingColumn, static_cast<int>(heading.size())),
              heading);
    // Columns 2 up to the heading must be blank, so nothing is left over from a wider placement.
    EXPECT_EQ(rowText(screen.screen(), 2, 2, c.headingColumn - 2),
              std::string(static_cast<std::size_t>(c.headingColumn - 2), ' '));
    EXPECT_TRUE(isGreen(screen.screen().at(2, c.headingColumn)));
  }
}

TEST_F(VitalStatisticsTest, ANameLongerThanTheBarRunsPastItInBarColoursAndIsStoredWhole) {
  std::array<std::string, 8> answers = kAnswers;
  std::string longName;
  // 45 letters: a to z, then a to s.
  for (int i = 0; i < 45; ++i) longName.push_back(static_cast<char>('a' + i % 26));
  answers[0] = longName;
  typeFields(answers);
  enterVitalStatistics(console, appraisal);
  EXPECT_EQ(appraisal.employeeName, longName);
  const Screen& screen = console.screen();
  // From column 40 only 41 characters fit, ending at column 80. Character 35 lands at column 75 in
  // bar colours, beyond the bar's end.
  EXPECT_EQ(rowText(screen, 4, 40, 41), longName.substr(0, 41));
  EXPECT_EQ(screen.at(4, 75).code, static_cast<std::uint8_t>(longName[35]));
  EXPECT_TRUE(isRed(screen.at(4, 75)));
  EXPECT_TRUE(isRed(screen.at(4, 80)));
  // The 42nd character goes on at column 1 of the next row.
  EXPECT_EQ(rowText(screen, 5, 1, 4), longName.substr(41));
  // The wrapped part keeps the bar colours too, and the stored name holds all 45 characters.
  EXPECT_TRUE(isRed(screen.at(5, 1)));
}

TEST_F(VitalStatisticsTest, ACorrectionRetypesTheFieldInItsBar) {
  typeFields(kAnswers);
  // "y" asks for a change, "3" picks the date hired (row 8), then the new date; the next "n" ends
  // the corrections.
  backend.type("y\r3\r02-03-2004\r");
  backend.type("n\r");
  enterVitalStatistics(console, appraisal);
  correctVitalStatistics(console, appraisal);
  EXPECT_EQ(appraisal.dateHired, "02-03-2004");
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_TRUE(backend.bells().empty());

  // The question's prompt leaves the cursor at row 22, column 45, and the field-number prompt at
  // row 23, column 45.
  const Screen* question = askedAt(22, 45);
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(rowText(*question, 22, 5, 36), "Do you need to change a field? (Y/N)");
  const Screen* which = askedAt(23, 45);
  ASSERT_NE(which, nullptr);
  EXPECT_EQ(rowText(*which, 23, 5, 11), "Which field");
  // The field is retyped in a fresh bar, the question rows already blank.
  const Screen* retype = askedAt(8, 40);
  ASSERT_NE(retype, nullptr);
  // Before retyping, the old answer is gone and the bar is 35 blank bar-coloured cells.
  EXPECT_EQ(rowText(*retype, 8, 40, 35), std::string(35, ' '));
  EXPECT_TRUE(isRed(retype->at(8, 40)));
  // The question rows are blanked over 72 columns before the retype begins.
  EXPECT_EQ(rowText(*retype, 22, 1, 72), std::string(72, ' '));
  EXPECT_EQ(rowText(*retype, 23, 1, 72), std::string(72, ' '));

  const Screen& screen = console.screen();
  // The new 10-character date followed by 25 spaces fills the 35-cell bar.
  EXPECT_EQ(rowText(screen, 8, 40, 35), "02-03-2004" + std::string(25, ' '));
  EXPECT_TRUE(isRed(screen.at(8, 40)));
  EXPECT_EQ(rowText(screen, 22, 1, 72), std::string(72, ' '));
  EXPECT_EQ(rowText(screen, 23, 1, 72), std::string(72, ' '));
  EXPECT_EQ(console.foreground(), 10);
}

TEST_F(VitalStatisticsTest, OnlyTheLastCharacterOfTheAnswerCounts) {
  typeFields(kAnswers);
  // "no", "yes", nothing and "x" ask again; "ny" selects a field; "N" ends.
  backend.type("no\ryes\r\rx\rny\r5\rDept\rN\r");
  enterVitalStatistics(console, appraisal);
  correctVitalStatistics(console, appraisal);
  EXPECT_EQ(appraisal.department, "Dept");
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_TRUE(backend.bells().empty());
  int questions = 0;
  while (askedAt(22, 45, static_cast<std::size_t>(questions)) != nullptr) ++questions;
  // Six question screens: four repeats, the one answered "ny" and the final "N".
  EXPECT_EQ(questions, 6);
}

TEST_F(VitalStatisticsTest, FieldNumbersOtherThanOneToEightBeepAndChangeNothing) {
  // Padded, zero-led, out of range, negative, non-digit and empty numbers are all rejected.
  for (const char* number : {" 3", "03", "3 ", "0", "9", "33", "-1", "a", ""}) {
    SCOPED_TRACE(std::string("[") + number + "]");
    ScriptedBackend keys;
    Console screen(keys);
    screen.setColor(10, 0);
    Appraisal record;
    for (const std::string& answer : kAnswers) keys.type(answer + "\r");
    // One bell, together with scriptDone, shows that the trailing "n" answered the Y/N question
    // again rather than being read as another field number.
    keys.type(std::string("y\r") + number + "\rn\r");
    enterVitalStatistics(screen, record);
    // Field 3's row, captured before the correction, must come back unchanged.
    const std::string row8 = rowText(screen.screen(), 8);
    correctVitalStatistics(screen, record);
    EXPECT_EQ(keys.bells().size(), 1u);
    EXPECT_EQ(record.dateHired, kAnswers[2]);
    EXPECT_EQ(record.employeeName, kAnswers[0]);
    EXPECT_EQ(rowText(screen.screen(), 8), row8);
    EXPECT_EQ(rowText(screen.screen(), 23, 1, 72), std::string(72, ' '));
    EXPECT_TRUE(keys.scriptDone());
  }
}

TEST_F(VitalStatisticsTest, CorrectingToAnEmptyAnswerEmptiesTheField) {
  typeFields(kAnswers);
  backend.type("y\r1\r\rn\r");
  enterVitalStatistics(console, appraisal);
  correctVitalStatistics(console, appraisal);
  EXPECT_EQ(appraisal.employeeName, "");
  // An emptied field still shows its full blank bar in bar colours.
  EXPECT_EQ(rowText(console.screen(), 4, 40, 35), std::string(35, ' '));
  EXPECT_TRUE(isRed(console.screen().at(4, 40)));
}

TEST_F(VitalStatisticsTest, F2WhileAFieldIsTypedQuits) {
  backend.type("Ann");
  // F2 comes after "Ann" has been typed into the first field, so the quit must happen in
  // mid-answer.
  backend.press(extendedKey(scan::F2));
  EXPECT_THROW(enterVitalStatistics(console, appraisal), QuitRequested);
}

}  // namespace
}  // namespace korvelin
