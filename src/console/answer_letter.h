#pragma once
// How a yes/no answer typed into a line entry is judged.

#include <string_view>

#include "util/upper_case.h"

namespace korvelin {

// The letter that decides a yes/no answer: its last character in upper case
// ("ny" is Y, "yes" is S), or 0 for an empty answer.
inline char answerLetter(std::string_view answer) {
  if (answer.empty()) return 0;
  return upperCaseLetter(answer.back());
}

}  // namespace korvelin
