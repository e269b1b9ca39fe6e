/*
 * Tests askReviewAnother, which draws a box holding a completion message with the employee's name,
 * reads a typed answer ended by Enter, and reports whether another person is to be reviewed. Each
 * case types into a fresh ScriptedBackend, and scriptDone confirms that the whole answer, Enter
 * included, was read.
 */
#include "session/completion_screen.h"

#include <gtest/gtest.h>

#include <string>

#include "support/scripted_backend.h"

namespace korvelin {
namespace {

using testing::rowText;
using testing::ScriptedBackend;

TEST(CompletionScreen, OnlyYInEitherCaseReviewsAnother) {
  // Only a bare y or Y counts as another review. Answers with spaces before or after are refused,
  // so the answer is not trimmed, and an empty answer counts as no.
  const std::pair<const char*, bool> answers[] = {
      {"y", true},   {"Y", true},  {"yes", false}, {"Y ", false},
      {" Y", false}, {"N", false}, {"n", false},   {"", false},
  };
  for (const auto& [answer, another] : answers) {
    SCOPED_TRACE(std::string("[") + answer + "]");
    ScriptedBackend backend;
    Console console(backend);
    Appraisal appraisal;
    appraisal.employeeName = "Jane Doe";
    backend.type(std::string(answer) + "\r");
    EXPECT_EQ(askReviewAnother(console, appraisal), another);
    EXPECT_TRUE(backend.scriptDone());
  }
}

TEST(CompletionScreen, LayoutInTheBoxOfRowsFiveToTwelve) {
  ScriptedBackend backend;
  Console console(backend);
  Appraisal appraisal;
  appraisal.employeeName = "Jane Doe";
  backend.type("n\r");
  askReviewAnother(console, appraisal);

  // The screen while the program waited for the answer.
  const Screen& asked = backend.screensShown().at(0);
  for (int row = 1; row <= 4; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(rowText(asked, row), std::string(80, ' '));
  }
  // The box's corners lie at columns 1 and 79 on rows 5 and 12, and the rows outside it stay
  // blank.
  EXPECT_EQ(asked.at(5, 1).code, 201);
  EXPECT_EQ(asked.at(5, 79).code, 187);
  EXPECT_EQ(asked.at(12, 1).code, 200);
  EXPECT_EQ(asked.at(12, 79).code, 188);
  EXPECT_EQ(rowText(asked, 13), std::string(80, ' '));
  const std::string done = "The evaluation of Jane Doe has been completed.";
  EXPECT_EQ(rowText(asked, 7, 5, static_cast<int>(done.size())), done);
  const std::string question = "Do you want to review another person? ";
  EXPECT_EQ(rowText(asked, 9, 5, static_cast<int>(question.size())), question);
  EXPECT_EQ(asked.cursor.row, 9);
  EXPECT_EQ(asked.cursor.column, 44);
  // Samples the message and question text cells for foreground 10 on background 0.
  for (const auto& [row, column] : {std::pair{7, 5}, std::pair{7, 30}, std::pair{9, 5}}) {
    EXPECT_EQ(asked.at(row, column).foreground, 10);
    EXPECT_EQ(asked.at(row, column).background, 0);
  }
  // The answer is echoed where it is read.
  EXPECT_EQ(console.screen().at(9, 44).code, 'n');
}

// The text before the name fills columns 5 to 22, and the 40-letter name fills 23 to 62. The
// 20-character remainder does not fit in columns 63 to 80, so all of it starts at row 8, column 1.
TEST(CompletionScreen, AFortyCharacterNamePushesTheRestToTheNextRow) {
  ScriptedBackend backend;
  Console console(backend);
  Appraisal appraisal;
  appraisal.employeeName = std::string(40, 'N');
  backend.type("\r");
  askReviewAnother(console, appraisal);
  const Screen& screen = console.screen();
  EXPECT_EQ(rowText(screen, 7, 5, 18), "The evaluation of ");
  EXPECT_EQ(rowText(screen, 7, 23, 40), std::string(40, 'N'));
  EXPECT_EQ(screen.at(7, 63).code, ' ');
  EXPECT_EQ(rowText(screen, 8, 1, 20), " has been completed.");
}

}  // namespace
}  // namespace korvelin
