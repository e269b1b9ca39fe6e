/*
 * Escapes outside text byte by byte after cutting it to kMessageTextLimit bytes, so the "..." mark
 * comes on top of that limit.
 */
#include "console/message_text.h"

namespace korvelin {

std::string messageText(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  const bool cut = text.size() > kMessageTextLimit;
  if (cut) text = text.substr(0, kMessageTextLimit);
  std::string shown;
  shown.reserve(text.size() + 3);
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\\') {
      shown += "\\\\";
    } else if (code >= 0x20 && code < 0x7f) {
      shown += c;
    } else {
      // Each escaped byte takes four characters: Esc (code 27) gives high nibble 1 and low nibble
      // 11, written "\x1b".
      shown += "\\x";
      shown += kHex[code >> 4];
      shown += kHex[code & 0xf];
    }
  }
  if (cut) shown += "...";
  return shown;
}

}  // namespace korvelin
