#pragma once
// Locales in 8-bit character sets for tests. Most systems have only C and
// C.UTF-8 installed; the C library's own localedef builds the others from
// the locale sources (Debian package "locales") into a directory that
// LOCPATH then points at. Nothing is installed system-wide.

#include <optional>
#include <string>

namespace korvelin::testing {

struct GeneratedLocale {
  std::string name;       // for LC_ALL, e.g. "en_US.ISO-8859-1"
  std::string directory;  // for LOCPATH
};

// The locale en_US in `charset` ("ISO-8859-1", "ISO-8859-15"), built once
// and kept in a directory shared by the test processes of this user.
// None when it cannot be built; `whyNot` then says why.
std::optional<GeneratedLocale> generatedLocale(const std::string& charset, std::string* whyNot);

}  // namespace korvelin::testing
