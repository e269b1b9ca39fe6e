#pragma once
// The rules by which the screens judge a typed yes/no or letter answer. A
// line entry hands back the raw text and each question judges it; the rules
// are named here once, and each question uses its own by name, because they
// differ: "ny" is yes where the last letter counts and no answer at all where
// the whole text counts.

#include <string>
#include <string_view>

#include "util/upper_case.h"

namespace korvelin {

// The last character in upper case ("ny" is Y, "yes" is S), or 0 for an
// empty answer.
inline char lastLetter(std::string_view answer) {
  if (answer.empty()) return 0;
  return upperCaseLetter(answer.back());
}

// The whole answer in upper case ("y" is "Y", "yes" is "YES", the empty
// answer stays empty), to be compared exactly.
inline std::string wholeAnswer(std::string_view answer) { return upperCase(answer); }

}  // namespace korvelin
