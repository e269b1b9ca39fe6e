#pragma once
// Upper case for judging typed answers and configuration words ("y" is "Y",
// "epson" is "EPSON"). Only the letters a to z change: the texts compared
// with are plain ASCII, and the locale's own case rules (a Turkish dotted i)
// must not turn "ibm" into anything but "IBM".

#include <string>
#include <string_view>

namespace korvelin {

// The letter in upper case when it is one of a to z; any other byte as it is.
char upperCaseLetter(char c);

// The text with every letter a to z in upper case, all other bytes as they are.
std::string upperCase(std::string_view text);

}  // namespace korvelin
