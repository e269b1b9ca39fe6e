#include "session/answer_rules.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

TEST(AnswerRules, EachRuleJudgesTheSameAnswersItsOwnWay) {
  const struct {
    std::string answer;
    char last;
    std::string whole;
  } cases[] = {
      {"", 0, ""},
      {"y", 'Y', "Y"},
      {"N", 'N', "N"},
      {"ny", 'Y', "NY"},
      {"yes", 'S', "YES"},
      {"Y ", ' ', "Y "},
      {"p\x81", '\x81', "P\x81"},  // only a to z change case
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("answer: [" + c.answer + "]");
    EXPECT_EQ(lastLetter(c.answer), c.last);
    EXPECT_EQ(wholeAnswer(c.answer), c.whole);
  }
}

}  // namespace
}  // namespace korvelin
