#pragma once
// The character set of the user's locale, as the C library knows it: how the
// bytes a terminal sends become characters, and how a character goes out.
// UTF-8, ISO-8859-1, ISO-8859-15, the "C" locale, whatever LC_CTYPE names.

#include <locale.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "console/glyph_table.h"

namespace korvelin {

struct CharacterDecode {
  enum class Status {
    Character,   // `character` used the first `length` bytes
    Incomplete,  // the bytes begin a character whose rest has not come yet
    Invalid,     // the first `length` bytes are no character of this locale
  };
  Status status;
  std::size_t length = 0;
  char32_t character = 0;
};

class LocaleCodec {
 public:
  // The program's own character set: LC_CTYPE as setlocale last set it
  // (from the environment, at the program's start).
  LocaleCodec();
  // The LC_CTYPE part of the locale `name`. A locale that cannot be loaded
  // gives the "C" locale, as setlocale would leave it.
  explicit LocaleCodec(const char* name);

  // A UTF-8 locale ("C.UTF-8" or the like); the "C" locale where the
  // system has none.
  static const LocaleCodec& utf8();

  // The character set's name as the C library gives it ("UTF-8",
  // "ISO-8859-1", "ANSI_X3.4-1968").
  const std::string& codeset() const { return codeset_; }
  bool isUtf8() const { return codeset_ == "UTF-8"; }

  // The first character of `bytes` (not empty). In the plain C locale,
  // bytes from 128 up are read as UTF-8.
  CharacterDecode decode(std::string_view bytes) const;

  // The bytes of `character` in this character set; none when it has no
  // such character.
  std::optional<std::string> encode(char32_t character) const;

  // What to send for each code-page-437 code: the locale's own character
  // where it has one that is safe to send, else the look-alike of
  // asciiGlyphs(acsc) (the line-drawing set, or plain ASCII).
  GlyphTable glyphs(std::string_view acsc) const;

 private:
  struct Free {
    void operator()(locale_t locale) const;
  };
  std::unique_ptr<std::remove_pointer_t<locale_t>, Free> locale_;
  std::string codeset_;
  bool asciiOnly_ = false;  // the plain C (POSIX) locale
};

}  // namespace korvelin
