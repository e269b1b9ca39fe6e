/*
 * Checks messageText, which turns outside text into something showable. The cases show control
 * bytes, DEL and high bytes written as \xNN, and a backslash doubled so a literal "\x1b" cannot
 * pass for an escaped byte. Text longer than kMessageTextLimit is cut to that limit with "..."
 * appended.
 */
#include "console/message_text.h"

#include <gtest/gtest.h>

#include <string>

namespace korvelin {
namespace {

TEST(MessageText, ShowsOutsideTextSafely) {
  const struct {
    const char* name;
    std::string text;
    std::string shown;
  } cases[] = {
      {"plain name", "xterm-256color", "xterm-256color"},
      {"empty", "", ""},
      {"spaces and punctuation stay", "KORVELIN.CFG (copy) ~#1", "KORVELIN.CFG (copy) ~#1"},
      {"a window title sequence", "\x1b]2;PWNED\x07", "\\x1b]2;PWNED\\x07"},
      {"line ends and tab", "a\r\nb\tc", "a\\x0d\\x0ab\\x09c"},
      {"NUL", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"an 8-bit CSI",
       "\x9b"
       "2J",
       "\\x9b2J"},
      {"bytes of UTF-8", "M\xc3\xbcller", "M\\xc3\\xbcller"},
      {"a backslash is doubled, so an escape cannot be faked", "a\\x1b", "a\\\\x1b"},
      {"exactly the limit is whole", std::string(kMessageTextLimit, 'x'),
       std::string(kMessageTextLimit, 'x')},
      {"one more is cut", std::string(kMessageTextLimit + 1, 'x'),
       std::string(kMessageTextLimit, 'x') + "..."},
      {"a long hostile text is cut before it is escaped",
       std::string(kMessageTextLimit - 1, 'x') + "\x1b" + std::string(10000, '\x1b'),
       std::string(kMessageTextLimit - 1, 'x') + "\\x1b..."},
  };
  // In the last case the cut comes first: limit - 1 x's plus one ESC remain, only that ESC becomes
  // four characters, then "..." follows.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(messageText(c.text), c.shown);
  }
}

}  // namespace
}  // namespace korvelin
