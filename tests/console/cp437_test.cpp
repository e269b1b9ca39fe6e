/*
 * Checks the code page 437 table kCp437ToUnicode against its reverse, cp437FromUnicode. Chosen
 * codes must show their expected glyphs, and every code from 1 to 254 must come back from its
 * glyph. A blank must look up as the space, no-break space as 255, and characters outside the page
 * as nothing.
 */
#include "console/cp437.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

// One expected mapping; name labels any failure through SCOPED_TRACE.
struct GlyphCase {
  int code;
  char32_t codePoint;
  const char* name;
};

TEST(Cp437, KeyCodesShowTheirGlyphs) {
  const GlyphCase cases[] = {
      {0, U' ', "code 0 is blank"},
      {255, U' ', "code 255 is blank"},
      {1, U'\u263A', "smiley"},
      {8, U'\u25D8', "inverse bullet"},
      {13, U'\u266A', "note"},
      {27, U'\u2190', "left arrow"},
      {31, U'\u25BC', "down triangle"},
      {32, U' ', "space"},
      {65, U'A', "letter A"},
      {126, U'~', "tilde"},
      {127, U'\u2302', "house"},
      {128, U'\u00C7', "C cedilla"},
      {155, U'\u00A2', "cent"},
      {176, U'\u2591', "light shade"},
      {179, U'\u2502', "single vertical"},
      {186, U'\u2551', "double vertical"},
      {187, U'\u2557', "double top right"},
      {188, U'\u255D', "double bottom right"},
      {200, U'\u255A', "double bottom left"},
      {201, U'\u2554', "double top left"},
      {205, U'\u2550', "double horizontal"},
      {219, U'\u2588', "full block"},
      {224, U'\u03B1', "alpha"},
      {254, U'\u25A0', "small square"},
  };
  for (const GlyphCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(kCp437ToUnicode[c.code], c.codePoint);
  }
}

TEST(Cp437, EveryCodeOtherThanTheBlanksComesBackFromItsGlyph) {
  // Codes 0 and 255 are skipped because both show as a plain space, which looks up as 32 rather
  // than as either of them.
  for (int code = 1; code < 255; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(cp437FromUnicode(kCp437ToUnicode[code]), code);
  }
}

TEST(Cp437, ReverseLookupOfSpecialAndMissingCharacters) {
  EXPECT_EQ(cp437FromUnicode(U' '), 32) << "a blank is the space, not 0 or 255";
  EXPECT_EQ(cp437FromUnicode(U'\u00A0'), 255) << "no-break space";
  EXPECT_EQ(cp437FromUnicode(U'\u20AC'), std::nullopt) << "euro sign";
  EXPECT_EQ(cp437FromUnicode(U'\u00C0'), std::nullopt) << "A grave";
  EXPECT_EQ(cp437FromUnicode(U'\U0001F600'), std::nullopt) << "emoji";
}

// Indexing inside a static_assert compiles only if the table is a constant expression.
static_assert(kCp437ToUnicode[201] == U'\u2554', "the table is usable at compile time");

}  // namespace
}  // namespace korvelin
