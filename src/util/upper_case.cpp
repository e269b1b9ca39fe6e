/*
 * Upper-cases ASCII only: a to z move up to A to Z, and every other byte, including any above 127,
 * passes through unchanged.
 */
#include "util/upper_case.h"

namespace korvelin {

char upperCaseLetter(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string upperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = upperCaseLetter(c);
  return out;
}

}  // namespace korvelin
