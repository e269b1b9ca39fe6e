/*
 * Tests two helpers for naming report files. usableInitials says whether typed initials can be a
 * file stem when the whole name may have at most the given length. initialsField takes a typed
 * answer and returns the initials it holds, or nullopt when the answer is refused.
 */
#include "files/report_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace korvelin {
namespace {

TEST(UsableInitials, NameRules) {
  struct Case {
    std::string initials;
    bool usable;
  };
  // "." and ".." are refused but "..." is usable. A slash or a NUL byte anywhere is refused, while
  // commas and a leading dash are allowed.
  const std::vector<Case> cases = {
      {"AB", true},
      {"", false},
      {".", false},
      {"..", false},
      {"...", true},
      {"a/b", false},
      {"/", false},
      {std::string("A\0B", 3), false},
      {"A,B", true},
      {"-rf", true},
      {std::string(251, 'x'), true},   // 255 with ".prn"
      {std::string(252, 'x'), false},  // 256 with ".prn"
  };
  // The trace shows only the first 8 characters, so the long cases stay readable.
  for (const Case& c : cases) {
    SCOPED_TRACE("initials of " + std::to_string(c.initials.size()) + ": " +
                 c.initials.substr(0, 8));
    // With a longest name of 255 and the 4 bytes of ".prn", 251 initials fit and 252 do not.
    EXPECT_EQ(usableInitials(c.initials, 255), c.usable);
  }
}

TEST(InitialsField, Table) {
  struct Case {
    const char* answer;
    std::optional<std::string> field;
  };
  // Unquoted answers are trimmed of spaces and tabs and refused if they contain a comma. A quoted
  // answer keeps its inner spaces and commas, may be followed by blanks but no other text, and an
  // unclosed quote takes the rest of the answer. A quote inside unquoted text is kept as typed.
  const std::vector<Case> cases = {
      {"AB", "AB"},           {" \t AB  ", "AB"},        {"A B", "A B"},
      {"A,B", std::nullopt},  {",", std::nullopt},       {"\"A,B\"", "A,B"},
      {"\"A B\" \t ", "A B"}, {"\"AB\"x", std::nullopt}, {"\"AB\" ,", std::nullopt},
      {"\"AB", "AB"},         {"\" AB \"", " AB "},      {"", ""},
      {"A\"B", "A\"B"},
  };
  // The trace brackets the answer, so leading and trailing blanks show up in the output.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("answer: [") + c.answer + "]");
    EXPECT_EQ(initialsField(c.answer), c.field);
  }
}

}  // namespace
}  // namespace korvelin
