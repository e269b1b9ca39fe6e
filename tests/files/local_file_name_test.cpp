#include "files/local_file_name.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "support/generated_locale.h"

namespace korvelin {
namespace {

struct Case {
  const char* charset;
  std::string typed;  // code page 437
  std::string name;   // the bytes on disk
};

// A codec of `charset`: the C locale, C.UTF-8, or an 8-bit locale built for
// the tests (none when it cannot be built).
std::optional<LocaleCodec> codecOf(const std::string& charset) {
  if (charset == "C") return LocaleCodec("C");
  if (charset == "UTF-8") return LocaleCodec("C.UTF-8");
  std::string whyNot;
  const std::optional<testing::GeneratedLocale> locale = testing::generatedLocale(charset, &whyNot);
  if (!locale) return std::nullopt;
  // As the program does: setlocale from the environment, then the codec
  // (newlocale would keep what it read of LOCPATH for good).
  setenv("LOCPATH", locale->directory.c_str(), 1);
  const std::string before = setlocale(LC_CTYPE, nullptr);
  setlocale(LC_CTYPE, locale->name.c_str());
  std::optional<LocaleCodec> codec(std::in_place);
  setlocale(LC_CTYPE, before.c_str());
  unsetenv("LOCPATH");
  return codec;
}

TEST(LocalFileName, TypedTextInTheLocalesCharacterSetOrAsTheScreenShowsIt) {
  const Case cases[] = {
      {"UTF-8", "\x90\x81.prn", "\xc3\x89\xc3\xbc.prn"},  // Éü
      {"UTF-8", "AB.prn", "AB.prn"},
      {"UTF-8", "\xc9", "\xe2\x95\x94"},  // a box corner is a character of UTF-8 too
      {"UTF-8", "\xf6", "\xc3\xb7"},      // ÷
      {"C", "\x90\x81.prn", "Eu.prn"},    // ASCII only: the look-alikes the screen shows
      {"C", "AB.prn", "AB.prn"},
      {"C", "\xc9", "+"},  // never the terminal's line-drawing letter
      // ÷ looks like a slash: the name is what is judged afterwards.
      {"C", std::string("A\xf6") + "B", "A/B"},
      // Last, as they need a locale built for the tests.
      {"ISO-8859-1", "\x90\x81.prn", "\xc9\xfc.prn"},
      {"ISO-8859-1", "\xc9", "+"},  // no box corner in Latin-1: its look-alike
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.charset) + " " + c.name);
    const std::optional<LocaleCodec> codec = codecOf(c.charset);
    if (!codec) {
      GTEST_SKIP() << "no " << c.charset << " locale";
    }
    EXPECT_EQ(localFileName(c.typed, *codec), c.name);
  }
}

// Whatever the locale, no byte of a name steers a terminal that lists it:
// every code of code page 437 becomes printable bytes.
TEST(LocalFileName, NeverAControlByte) {
  std::string everyCode;
  for (int code = 1; code < 256; ++code) everyCode += static_cast<char>(code);
  for (const char* charset : {"C", "UTF-8", "ISO-8859-1", "ISO-8859-15"}) {
    SCOPED_TRACE(charset);
    const std::optional<LocaleCodec> codec = codecOf(charset);
    if (!codec) {
      GTEST_SKIP() << "no " << charset << " locale";
    }
    const std::string name = localFileName(everyCode, *codec);
    for (const char c : name) {
      const auto byte = static_cast<unsigned char>(c);
      EXPECT_FALSE(byte < 0x20 || byte == 0x7f) << "byte " << int{byte};
      if (!codec->isUtf8()) {
        EXPECT_FALSE(byte >= 0x80 && byte <= 0x9f) << "byte " << int{byte};
      }
    }
  }
}

}  // namespace
}  // namespace korvelin
