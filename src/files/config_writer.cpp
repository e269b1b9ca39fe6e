#include "files/config_writer.h"

namespace korvelin {

namespace {
constexpr std::string_view kLineEnd = "\r\n";
// The reader drops every NUL before it looks at a field, so the choices
// below look through them too: a NUL (a Backspace right after an extended
// key leaves one) must not hide a leading double quote or trailing spaces.
constexpr std::string_view kSpaceOrNul{" \0", 2};
}  // namespace

std::string companyNameField(std::string_view companyName) {
  const bool holdsComma = companyName.find(',') != std::string_view::npos;
  const bool holdsQuote = companyName.find('"') != std::string_view::npos;
  if (holdsComma && !holdsQuote) {
    // Trailing spaces outside the quotes are skipped by the reader, so the
    // name loses them as an unquoted name would, and the file still holds
    // every character typed.
    const std::size_t last = companyName.find_last_not_of(kSpaceOrNul);
    const std::size_t kept = last == std::string_view::npos ? 0 : last + 1;
    std::string field = "\"";
    field += companyName.substr(0, kept);
    field += '"';
    field += companyName.substr(kept);
    return field;
  }
  const std::size_t first = companyName.find_first_not_of(kSpaceOrNul);
  if (first != std::string_view::npos && companyName[first] == '"') {
    // A leading double quote opens a quoted field. Only one that closes
    // within a name holding a comma is left to do so; any other would run on
    // to the end of the file, line ends and all.
    const bool closes = companyName.find('"', first + 1) != std::string_view::npos;
    if (!holdsComma || !closes) {
      std::string field = "\t";
      field += companyName;
      return field;
    }
  }
  return std::string(companyName);
}

std::string configurationFileText(std::string_view printerType, std::string_view companyName) {
  std::string text(printerType);
  text += kLineEnd;
  text += companyNameField(companyName);
  text += kLineEnd;
  return text;
}

}  // namespace korvelin
