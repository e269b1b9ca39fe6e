#include "files/paper_size.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace korvelin {

// libpaper itself is not used: its two Debian versions differ in interface
// and library name, and what the report needs of it is the short rule
// below, so the program and its PDF module keep cairo as their only printing
// library.

namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";
// More than any paper configuration file holds; a larger file is not one.
constexpr std::streamsize kLongestSettingsFile = 4096;

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// The paper named on the file's first line that is neither blank nor a comment.
std::optional<Paper> paperInFile(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const std::string_view line = trimmed(text.substr(0, end));
    if (!line.empty() && line.front() != '#') return paperNamed(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return std::nullopt;
}

std::optional<std::string> fileText(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(static_cast<std::size_t>(kLongestSettingsFile), '\0');
  in.read(text.data(), kLongestSettingsFile);
  text.resize(static_cast<std::size_t>(in.gcount()));
  return text;
}

}  // namespace

PaperSize paperSize(Paper paper) {
  // A4 is 210 x 297 mm; Letter 8.5 x 11 inches.
  return paper == Paper::A4 ? PaperSize{595.2756, 841.8898} : PaperSize{612.0, 792.0};
}

std::string_view paperName(Paper paper) { return paper == Paper::A4 ? "A4" : "Letter"; }

std::optional<Paper> paperNamed(std::string_view name) {
  name = trimmed(name);
  if (sameIgnoringCase(name, "a4")) return Paper::A4;
  if (sameIgnoringCase(name, "letter")) return Paper::Letter;
  return std::nullopt;
}

Paper paperFrom(const PaperSettings& settings) {
  if (settings.papersizeVariable) {
    if (std::optional<Paper> paper = paperNamed(*settings.papersizeVariable)) return *paper;
  }
  if (settings.configurationFile) {
    if (std::optional<Paper> paper = paperInFile(*settings.configurationFile)) return *paper;
  }
  return Paper::Letter;
}

PaperSettings systemPaperSettings() {
  PaperSettings settings;
  if (const char* variable = std::getenv("PAPERSIZE")) settings.papersizeVariable = variable;
  const char* file = std::getenv("PAPERCONF");
  settings.configurationFile = fileText(file != nullptr && *file != '\0' ? file : "/etc/papersize");
  return settings;
}

}  // namespace korvelin
