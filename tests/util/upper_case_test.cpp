#include "util/upper_case.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

TEST(UpperCase, OnlyTheLettersAToZChange) {
  struct Case {
    std::string text;
    std::string upper;
  };
  const std::vector<Case> cases = {
      {"", ""},
      {"y", "Y"},
      {"Yes", "YES"},
      {"epson", "EPSON"},
      {"ibm", "IBM"},
      {"az AZ 09 `{@[", "AZ AZ 09 `{@["},
      // Bytes outside ASCII stay as they are (code page 437 and Latin-1
      // letters alike), and so do the control characters.
      {"\x82\x87\xe9\xfd", "\x82\x87\xe9\xfd"},
      {std::string("a\0b\r\x1b", 5), std::string("A\0B\r\x1b", 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("[" + c.text + "]");
    EXPECT_EQ(upperCase(c.text), c.upper);
    ASSERT_EQ(c.text.size(), c.upper.size());
    for (std::size_t i = 0; i < c.text.size(); ++i) {
      EXPECT_EQ(upperCaseLetter(c.text[i]), c.upper[i]) << "byte " << i;
    }
  }
}

}  // namespace
}  // namespace korvelin
