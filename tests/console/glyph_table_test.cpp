#include "console/glyph_table.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

// The acsc string of xterm-256color.
constexpr std::string_view kXtermAcsc = "``aaffggiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// A terminal control byte: C0, DEL, or (decoded from UTF-8) a C1 control.
bool hasControl(const std::string& bytes) {
  // Scans byte by byte and stops at the first control found.
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x20 || byte == 0x7F) return true;
    // U+0080-U+009F are encoded as C2 80 - C2 9F.
    if (byte == 0xC2 && i + 1 < bytes.size() && static_cast<unsigned char>(bytes[i + 1]) < 0xA0) {
      return true;
    }
  }
  return false;
}

TEST(GlyphTable, NoCodeEverSendsAControlByte) {
  // The last acsc string holds control bytes, to prove none are ever copied into a glyph.
  const GlyphTable tables[] = {utf8Glyphs(), asciiGlyphs(""), asciiGlyphs(kXtermAcsc),
                               asciiGlyphs("q\x1bx\x07")};
  const char* names[] = {"utf-8", "ascii", "ascii with xterm acsc", "acsc mapping to controls"};
  for (std::size_t t = 0; t < std::size(tables); ++t) {
    for (int code = 0; code < 256; ++code) {
      SCOPED_TRACE(std::string(names[t]) + ", code " + std::to_string(code));
      // Tables are indexed by code, 0 to 255.
      const std::string& bytes = tables[t][static_cast<std::size_t>(code)].bytes;
      EXPECT_FALSE(bytes.empty());
      EXPECT_FALSE(hasControl(bytes));
    }
  }
}

TEST(GlyphTable, Utf8GlyphsAreTheCodePageCharacters) {
  const GlyphTable glyphs = utf8Glyphs();
  EXPECT_EQ(glyphs[201].bytes, "\u2554");
  EXPECT_EQ(glyphs[27].bytes, "\u2190");
  EXPECT_EQ(glyphs[155].bytes, "\u00A2");
  // Codes 0 and 255 are sent as a space rather than as an empty string.
  EXPECT_EQ(glyphs[0].bytes, " ");
  EXPECT_EQ(glyphs[255].bytes, " ");
  EXPECT_EQ(glyphs['k'].bytes, "k");
}

TEST(GlyphTable, AsciiFallbackUsesLineDrawingWhereTheTerminalHasIt) {
  const GlyphTable plain = asciiGlyphs("");
  EXPECT_EQ(plain[201], (Glyph{"+", false}));
  EXPECT_EQ(plain[205], (Glyph{"=", false}));
  EXPECT_EQ(plain[130], (Glyph{"e", false})) << "e acute";
  const GlyphTable lines = asciiGlyphs(kXtermAcsc);
  EXPECT_EQ(lines[201], (Glyph{"l", true}));
  EXPECT_EQ(lines[186], (Glyph{"x", true}));
  EXPECT_EQ(lines[205], (Glyph{"q", true}));
  // Only box-drawing codes take acsc characters; code 108 keeps its own letter, unflagged.
  EXPECT_EQ(lines['l'], (Glyph{"l", false})) << "an ordinary letter stays ordinary";
  const GlyphTable hostile = asciiGlyphs("q\x1bx\x07");
  // With a control byte in the mapping, code 205 falls back to the plain "=" of the table without
  // acsc.
  EXPECT_EQ(hostile[205], (Glyph{"=", false})) << "a control byte is never taken from acsc";
}

}  // namespace
}  // namespace korvelin
