#include "console/locale_codec.h"

#include <langinfo.h>

#include <climits>
#include <cwchar>

#include "console/cp437.h"

// wchar_t holds Unicode code points (ISO 10646) in every locale, so a wide
// character from mbrtowc can be looked up in code page 437 directly.
#ifndef __STDC_ISO_10646__
#error "wchar_t must hold ISO 10646 code points"
#endif

namespace korvelin {

namespace {

// Makes `locale` this thread's locale while it lives; the rest of the
// program keeps the global one.
class LocaleInUse {
 public:
  explicit LocaleInUse(locale_t locale) : previous_(uselocale(locale)) {}
  ~LocaleInUse() { uselocale(previous_); }
  LocaleInUse(const LocaleInUse&) = delete;
  LocaleInUse& operator=(const LocaleInUse&) = delete;

 private:
  locale_t previous_;
};

locale_t load(const char* name) {
  locale_t locale = newlocale(LC_CTYPE_MASK, name, static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) {
    locale = newlocale(LC_CTYPE_MASK, "C", static_cast<locale_t>(nullptr));
  }
  return locale;
}

// Whether the terminal may be sent `bytes` as a glyph: no control byte,
// and in an 8-bit character set no byte of the C1 control range, which
// some terminals act on whatever the locale.
bool safeToSend(std::string_view bytes, bool utf8) {
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return false;
    if (!utf8 && byte >= 0x80 && byte <= 0x9F) return false;
  }
  return !bytes.empty();
}

}  // namespace

void LocaleCodec::Free::operator()(locale_t locale) const { freelocale(locale); }

// A copy of the global locale: newlocale would read LOCPATH afresh (and
// the C library keeps what it read of it for good).
LocaleCodec::LocaleCodec() : locale_(duplocale(LC_GLOBAL_LOCALE)) {
  if (locale_) codeset_ = nl_langinfo_l(CODESET, locale_.get());
  asciiOnly_ = codeset_ == "ANSI_X3.4-1968";
}

LocaleCodec::LocaleCodec(const char* name) : locale_(load(name)) {
  if (locale_) codeset_ = nl_langinfo_l(CODESET, locale_.get());
  asciiOnly_ = codeset_ == "ANSI_X3.4-1968";
}

const LocaleCodec& LocaleCodec::utf8() {
  static const LocaleCodec codec = [] {
    for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
      LocaleCodec candidate(name);
      if (candidate.isUtf8()) return candidate;
    }
    return LocaleCodec("C");
  }();
  return codec;
}

CharacterDecode LocaleCodec::decode(std::string_view bytes) const {
  using Status = CharacterDecode::Status;
  if (!locale_) return {Status::Invalid, 1};
  // The plain C locale has no character above 127, so it says nothing about
  // what the terminal sends there. Read such bytes as UTF-8, as the program
  // always did where no locale is set: most terminals send UTF-8, and a
  // typed letter is then kept instead of refused.
  if (asciiOnly_ && static_cast<unsigned char>(bytes.front()) >= 0x80 && this != &utf8()) {
    return utf8().decode(bytes);
  }
  const LocaleInUse inUse(locale_.get());
  std::mbstate_t state{};
  wchar_t character = 0;
  const std::size_t length = std::mbrtowc(&character, bytes.data(), bytes.size(), &state);
  if (length == static_cast<std::size_t>(-2)) return {Status::Incomplete};
  // A byte that begins no character is skipped alone, so that what follows
  // it is read afresh. (0 is the null character, one byte long.)
  if (length == static_cast<std::size_t>(-1)) return {Status::Invalid, 1};
  return {Status::Character, length == 0 ? 1 : length, static_cast<char32_t>(character)};
}

std::optional<std::string> LocaleCodec::encode(char32_t character) const {
  if (!locale_) return std::nullopt;
  const LocaleInUse inUse(locale_.get());
  std::mbstate_t state{};
  std::string bytes(MB_LEN_MAX, '\0');
  const std::size_t length = std::wcrtomb(bytes.data(), static_cast<wchar_t>(character), &state);
  if (length == static_cast<std::size_t>(-1)) return std::nullopt;
  bytes.resize(length);
  return bytes;
}

GlyphTable LocaleCodec::glyphs(std::string_view acsc) const {
  GlyphTable table = asciiGlyphs(acsc);
  for (std::size_t code = 0; code < table.size(); ++code) {
    const std::optional<std::string> own = encode(kCp437ToUnicode[code]);
    if (own && safeToSend(*own, isUtf8())) table[code] = Glyph{*own, false};
  }
  return table;
}

}  // namespace korvelin
