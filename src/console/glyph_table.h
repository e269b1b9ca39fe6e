#pragma once
// What the terminal is sent for each code-page-437 code. No entry holds a
// control byte, so text from files and keys cannot steer the terminal.

#include <array>
#include <string>
#include <string_view>

namespace korvelin {

struct Glyph {
  std::string bytes;
  // Sent in the terminal's alternate (line-drawing) character set.
  bool alternate = false;
  friend bool operator==(const Glyph&, const Glyph&) = default;
};

using GlyphTable = std::array<Glyph, 256>;

// The glyph of every code as UTF-8: for terminals in a UTF-8 locale.
GlyphTable utf8Glyphs();

// Plain ASCII look-alikes for terminals without UTF-8; box and block
// characters use the terminal's line-drawing set where its `acsc`
// capability (pairs of VT100 name and character to send) offers them.
GlyphTable asciiGlyphs(std::string_view acsc);

// The UTF-8 bytes of one code point.
std::string encodeUtf8(char32_t codePoint);

}  // namespace korvelin
