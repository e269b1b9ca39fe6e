/*
 * Checks that wrappedLines breaks text at spaces into lines no wider than width and cuts only
 * words longer than a line. For example, "one two three" is 13 characters, so at width 12 "three"
 * moves to a second line, and empty text gives no lines.
 */
#include "console/wrapped_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvelin {
namespace {

TEST(WrappedLines, BreaksAtSpacesAndBreaksOnlyAWordLongerThanALine) {
  struct Case {
    const char* name;
    const char* text;
    std::size_t width;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"fits", "one two", 10, {"one two"}},
      {"exactly the width", "one two three", 13, {"one two three"}},
      {"one over", "one two three", 12, {"one two", "three"}},
      {"a long word alone",
       "in /a/very/long/folder/name, so",
       8,
       {"in", "/a/very/", "long/fol", "der/name", ", so"}},
      {"a long word at the start", "abcdefghij k", 4, {"abcd", "efgh", "ij k"}},
      {"nothing", "", 10, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrappedLines(c.text, c.width), c.lines) << c.name;
  }
}

}  // namespace
}  // namespace korvelin
