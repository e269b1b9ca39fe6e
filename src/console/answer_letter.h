#pragma once
// How a yes/no answer typed into a line entry is judged.

#include <cctype>
#include <string_view>

namespace korvelin {

// The letter that decides a yes/no answer: its last character in upper case
// ("ny" is Y, "yes" is S), or 0 for an empty answer.
inline char answerLetter(std::string_view answer) {
  if (answer.empty()) return 0;
  return static_cast<char>(std::toupper(static_cast<unsigned char>(answer.back())));
}

}  // namespace korvelin
