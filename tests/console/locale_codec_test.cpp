// Typed characters and shown glyphs in the character set of the user's
// locale: UTF-8, ISO-8859-1, ISO-8859-15 and the C locale.

#include "console/locale_codec.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>

#include "console/cp437.h"
#include "console/key_decoder.h"
#include "support/generated_locale.h"

namespace korvelin {
namespace {

KeyText ch(int code) { return KeyText(1, static_cast<char>(code)); }

// The locale's codec, built while LOCPATH names the generated locales; the
// test is skipped with the reason when the locale cannot be built.
std::optional<LocaleCodec> codecOf(const std::string& charset, std::string* whyNot) {
  if (charset == "UTF-8") return LocaleCodec("C.UTF-8");
  if (charset == "C") return LocaleCodec("C");
  const std::optional<testing::GeneratedLocale> locale = testing::generatedLocale(charset, whyNot);
  if (!locale) return std::nullopt;
  // As the program does: setlocale from the environment, then the codec.
  setenv("LOCPATH", locale->directory.c_str(), 1);
  const std::string before = setlocale(LC_CTYPE, nullptr);
  setlocale(LC_CTYPE, locale->name.c_str());
  std::optional<LocaleCodec> codec(std::in_place);
  setlocale(LC_CTYPE, before.c_str());
  unsetenv("LOCPATH");
  return codec;
}

#define CODEC_OR_SKIP(variable, charset)                                     \
  std::string whyNot##variable;                                              \
  std::optional<LocaleCodec> variable = codecOf(charset, &whyNot##variable); \
  if (!variable) GTEST_SKIP() << "no " << charset << " locale: " << whyNot##variable

struct TypedCase {
  const char* charset;
  std::string bytes;  // as the terminal sends them
  std::vector<KeyText> keys;
  int refused;  // bells
};

std::vector<TypedCase> typedCases() {
  return {
      {"ISO-8859-1", "Caf\xe9", {ch('C'), ch('a'), ch('f'), ch(130)}, 0},
      {"ISO-8859-1",
       "M\xfcller \xc9",
       {ch('M'), ch(129), ch('l'), ch('l'), ch('e'), ch('r'), ch(' '), ch(144)},
       0},
      {"ISO-8859-1", "\xa3\xf1\xdf", {ch(156), ch(164), ch(225)}, 0},
      {"ISO-8859-1", "\xa0", {ch(255)}, 0},  // no-break space
      {"ISO-8859-1",
       "\xa4"
       "a\xfe",
       {ch('a')},
       2},                                    // currency sign, thorn: not in code page 437
      {"ISO-8859-1", "\x85z", {ch('z')}, 0},  // a C1 control is no typed character
      {"ISO-8859-15", "Caf\xe9", {ch('C'), ch('a'), ch('f'), ch(130)}, 0},
      {"ISO-8859-15",
       "\xa4\xbc"
       "b",
       {ch('b')},
       2},  // euro sign, OE ligature
      {"UTF-8", "Caf\xc3\xa9", {ch('C'), ch('a'), ch('f'), ch(130)}, 0},
      {"UTF-8",
       "\xc5\x81"
       "a\xe2\x82\xac\xe4\xb8\xad",
       {ch('a')},
       3},  // L stroke, euro, CJK
      {"UTF-8", "\xe2\x95\x94", {ch(201)}, 0},
      {"UTF-8", "\xe2\x98\xba", {}, 1},  // a smiley would arrive as Ctrl-A
      {"UTF-8",
       "\xff"
       "a",
       {ch('a')},
       1},
      {"C", "abc", {ch('a'), ch('b'), ch('c')}, 0},
      {"C",
       "\xe9"
       "x",
       {ch('x')},
       1},
      // Bytes from 128 up say nothing in the C locale: read as UTF-8.
      {"C", "Caf\xc3\xa9", {ch('C'), ch('a'), ch('f'), ch(130)}, 0},
      {"C",
       "\xe2\x82\xac"
       "d",
       {ch('d')},
       1},
  };
}

TEST(LocaleCodecTest, TypedCharactersArriveAsTheirCodePageCodeOrRingTheBell) {
  const KeyTable table = commonKeySequences();
  for (const TypedCase& c : typedCases()) {
    SCOPED_TRACE(std::string(c.charset) + " " + ::testing::PrintToString(c.bytes));
    std::string whyNot;
    const std::optional<LocaleCodec> codec = codecOf(c.charset, &whyNot);
    if (!codec) GTEST_SKIP() << "no " << c.charset << " locale: " << whyNot;
    std::string pending = c.bytes;
    int refused = 0;
    std::vector<KeyText> keys = takeKeys(pending, table, *codec, &refused);
    for (KeyText& key : takeKeysAfterWait(pending, table, *codec, &refused)) keys.push_back(key);
    EXPECT_EQ(keys, c.keys);
    EXPECT_EQ(refused, c.refused);
  }
}

TEST(LocaleCodecTest, Latin1CharacterIsOneByteAndNeverWaitsForMore) {
  CODEC_OR_SKIP(latin1, "ISO-8859-1");
  EXPECT_EQ(latin1->codeset(), "ISO-8859-1");
  const DecodeResult result = decodeKey("\xe9", commonKeySequences(), *latin1);
  EXPECT_EQ(result.status, DecodeStatus::Key);
  EXPECT_EQ(result.key, ch(130));
  // The same byte in a UTF-8 terminal begins a character.
  EXPECT_EQ(decodeKey("\xe9", commonKeySequences(), LocaleCodec::utf8()).status,
            DecodeStatus::NeedMore);
}

// In ISO-8859-1 every byte from 160 up is the code point of its own value:
// each arrives as the code page's code of that letter, or rings the bell
// (also the section and pilcrow signs, whose codes 21 and 20 would arrive
// as control keys).
TEST(LocaleCodecTest, EveryLatin1LetterArrivesAsItselfOrIsRefused) {
  CODEC_OR_SKIP(latin1, "ISO-8859-1");
  const KeyTable table = commonKeySequences();
  for (int byte = 0xA0; byte <= 0xFF; ++byte) {
    SCOPED_TRACE(byte);
    std::string pending(1, static_cast<char>(byte));
    int refused = 0;
    const std::vector<KeyText> keys = takeKeys(pending, table, *latin1, &refused);
    const std::optional<std::uint8_t> code = cp437FromUnicode(static_cast<char32_t>(byte));
    if (code && *code >= 128) {
      EXPECT_EQ(keys, std::vector<KeyText>{ch(*code)});
      EXPECT_EQ(refused, 0);
    } else {
      EXPECT_TRUE(keys.empty());
      EXPECT_EQ(refused, 1);
    }
  }
}

TEST(LocaleCodecTest, GlyphsAreTheLocalesOwnCharactersElseLineDrawingElseAscii) {
  constexpr std::string_view kAcsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";
  CODEC_OR_SKIP(latin1, "ISO-8859-1");
  const GlyphTable glyphs = latin1->glyphs(kAcsc);
  EXPECT_EQ(glyphs[130], (Glyph{"\xe9", false}));  // e acute
  EXPECT_EQ(glyphs[154], (Glyph{"\xdc", false}));  // U umlaut
  EXPECT_EQ(glyphs[201], (Glyph{"l", true}));      // box corner: line drawing
  EXPECT_EQ(glyphs[205], (Glyph{"q", true}));
  EXPECT_EQ(glyphs[1].bytes, asciiGlyphs(kAcsc)[1].bytes);  // smiley: look-alike
  EXPECT_EQ(glyphs[224].bytes, "a");                        // alpha: look-alike
  EXPECT_EQ(glyphs[65].bytes, "A");
  EXPECT_EQ(glyphs[0].bytes, " ");
  EXPECT_EQ(glyphs[255].bytes, " ");

  CODEC_OR_SKIP(latin9, "ISO-8859-15");
  EXPECT_EQ(latin9->glyphs(kAcsc)[130].bytes, "\xe9");
  EXPECT_EQ(latin9->glyphs(kAcsc)[201], (Glyph{"l", true}));

  // A UTF-8 locale shows every code as its own character; the C locale
  // keeps the look-alikes and the line-drawing set.
  EXPECT_EQ(LocaleCodec::utf8().glyphs(kAcsc), utf8Glyphs());
  EXPECT_EQ(LocaleCodec("C").glyphs(kAcsc), asciiGlyphs(kAcsc));
  EXPECT_EQ(LocaleCodec("POSIX").glyphs(""), asciiGlyphs(""));
}

TEST(LocaleCodecTest, NoGlyphInAnyLocaleSendsAControlByte) {
  for (const char* charset : {"UTF-8", "ISO-8859-1", "ISO-8859-15", "C"}) {
    SCOPED_TRACE(charset);
    std::string whyNot;
    const std::optional<LocaleCodec> codec = codecOf(charset, &whyNot);
    if (!codec) GTEST_SKIP() << "no " << charset << " locale: " << whyNot;
    const GlyphTable glyphs = codec->glyphs("");
    for (std::size_t code = 0; code < glyphs.size(); ++code) {
      ASSERT_FALSE(glyphs[code].bytes.empty()) << code;
      for (const char c : glyphs[code].bytes) {
        const auto byte = static_cast<unsigned char>(c);
        EXPECT_TRUE(byte >= 0x20 && byte != 0x7F && (codec->isUtf8() || byte < 0x80 || byte > 0x9F))
            << "code " << code << " sends byte " << static_cast<int>(byte);
      }
    }
  }
}

TEST(LocaleCodecTest, UnknownLocaleIsTheCLocale) {
  const LocaleCodec codec("xx_NOWHERE.NOCHARSET");
  EXPECT_EQ(codec.codeset(), LocaleCodec("C").codeset());
  EXPECT_FALSE(codec.isUtf8());
}

TEST(LocaleCodecTest, ProgramsCodecFollowsSetlocale) {
  const std::string before = setlocale(LC_CTYPE, nullptr);
  ASSERT_NE(setlocale(LC_CTYPE, "C.UTF-8"), nullptr);
  const LocaleCodec utf8;
  setlocale(LC_CTYPE, "C");
  const LocaleCodec plain;
  setlocale(LC_CTYPE, before.c_str());
  EXPECT_TRUE(utf8.isUtf8());
  EXPECT_FALSE(plain.isUtf8());
  // The copy keeps its character set after the global locale changed.
  EXPECT_EQ(decodeKey("\xc3\xa9", commonKeySequences(), utf8).key, ch(130));
}

}  // namespace
}  // namespace korvelin
