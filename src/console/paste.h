#pragma once
// A paste that the terminal marked as one (bracketed paste) reaches the
// program as a single key text of its own kind, so that no stage can take
// its characters for keys: a pasted line end is never Enter, a pasted Esc
// never ends the editor.

#include <cstdint>
#include <string>
#include <string_view>

#include "console/key.h"

namespace korvelin {

// Code 0 and this mark, then the pasted characters (code page 437; a line end
// as code 13; other control characters as the keys they would be). No
// extended key has this scan code, so a stage that does not know pastes sees
// one key it does not handle, never a character.
inline constexpr std::uint8_t kPasteMark = 0xFF;

inline KeyText pasteKey(std::string_view text) {
  KeyText key{'\0', static_cast<char>(kPasteMark)};
  key += text;
  return key;
}

inline bool isPaste(std::string_view key) {
  return key.size() >= 2 && key[0] == '\0' && static_cast<std::uint8_t>(key[1]) == kPasteMark;
}

// The pasted characters of a paste key text.
inline std::string_view pastedText(std::string_view key) { return key.substr(2); }

// A pasted character as the text it types: a printable one as itself, a Tab
// (which separates words) as a space, and any other control character as
// nothing (code 0), so that a paste never acts as the keys it holds. Line
// ends are the reader's to judge before this.
inline char pastedAsTyped(char pasted) {
  const auto code = static_cast<unsigned char>(pasted);
  if (code == '\t') return ' ';
  return code < 32 ? '\0' : pasted;
}

}  // namespace korvelin
