#pragma once
// The one text form of an integer on the screen, in the report and on the
// printer: "-" or a space, the digits, one space (5 -> " 5 ", -10 -> "-10 ").

#include <cstdint>
#include <string>

namespace korvelin {

inline std::string integerText(std::int16_t value) {
  const int wide = value;
  std::string out = wide < 0 ? "-" : " ";
  out += std::to_string(wide < 0 ? -wide : wide);
  out += ' ';
  return out;
}

}  // namespace korvelin
