#include "console/terminfo.h"

#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "console/message_text.h"

// <term.h> defines macros for every capability name; it comes last.
#include <term.h>

namespace korvelin {

namespace {

// Removes "$<5>", "$<2*/>" and the like: delays meant for tputs, which this
// program does not use; written as they are they would show on screen.
std::string withoutPadding(std::string_view text) {
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text.substr(i, 2) == "$<") {
      const std::size_t close = text.find('>', i + 2);
      if (close != std::string_view::npos &&
          text.substr(i + 2, close - i - 2).find_first_not_of("0123456789.*/") ==
              std::string_view::npos) {
        i = close + 1;
        continue;
      }
    }
    out += text[i++];
  }
  return out;
}

}  // namespace

void loadTerminfo(int fd) {
  int status = 0;
  if (setupterm(nullptr, fd, &status) != 0) {  // 0 is OK, -1 ERR
    const char* term = std::getenv("TERM");
    // TERM comes from outside: shown escaped, so it cannot act on the terminal.
    throw std::runtime_error(std::string("no terminal description for TERM=") +
                             (term != nullptr ? messageText(term) : "(unset)"));
  }
}

std::string stringCapability(const char* name) {
  const char* value = tigetstr(name);
  // tigetstr answers (char*)-1 for a name that is not a string capability.
  if (value == nullptr || value == reinterpret_cast<const char*>(-1)) return {};
  return withoutPadding(value);
}

int numberCapability(const char* name) {
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool flagCapability(const char* name) { return tigetflag(name) > 0; }

std::string formatCapability(const std::string& capability, int first, int second) {
  if (capability.empty()) return {};
  const char* value = tiparm(capability.c_str(), first, second);
  return value != nullptr ? withoutPadding(value) : std::string{};
}

}  // namespace korvelin
