#include "console/terminfo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

namespace korvelin {
namespace {

TEST(Terminfo, FormatsParametersWithoutALoadedEntry) {
  const struct {
    const char* name;
    std::string capability;
    int first, second;
    std::string expected;
  } cases[] = {
      {"cursor address counts from 1", "\x1b[%i%p1%d;%p2%dH", 4, 9, "\x1b[5;10H"},
      {"bright foreground", "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", 12,
       0, "\x1b[94m"},
      {"cursor style", "\x1b[%p1%d q", 4, 0, "\x1b[4 q"},
      {"padding removed", "\x1b[%p1%dX$<5>", 3, 0, "\x1b[3X"},
      {"proportional padding removed", "$<2*/>\x1b[%p1%dL", 2, 0, "\x1b[2L"},
      {"a dollar that is no padding stays", "$x%p1%d", 7, 0, "$x7"},
      {"empty capability", "", 1, 1, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(formatCapability(c.capability, c.first, c.second), c.expected);
  }
}

// TERM comes from the user's environment: a name no terminfo entry has is
// named in the message escaped and cut, so its bytes cannot act on the
// terminal the message is printed on.
TEST(Terminfo, AnUnknownTerminalIsNamedEscapedAndCut) {
  const char* saved = std::getenv("TERM");
  const std::string kept = saved != nullptr ? saved : "";
  const std::string hostile = "\x1b]2;PWNED\x07" + std::string(100, 'x');
  ASSERT_EQ(::setenv("TERM", hostile.c_str(), 1), 0);
  const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  std::string message;
  try {
    loadTerminfo(fd);
  } catch (const std::runtime_error& error) {
    message = error.what();
  }
  ::close(fd);
  if (saved != nullptr) {
    ::setenv("TERM", kept.c_str(), 1);
  } else {
    ::unsetenv("TERM");
  }
  EXPECT_EQ(message,
            "no terminal description for TERM=\\x1b]2;PWNED\\x07" + std::string(54, 'x') + "...");
}

}  // namespace
}  // namespace korvelin
