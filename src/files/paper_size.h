#pragma once
// The paper the system prints on: A4 or Letter, as the user or the
// administrator set it for libpaper.

#include <optional>
#include <string>
#include <string_view>

namespace korvelin {

enum class Paper { A4, Letter };

// The sheet's size in PostScript points (1/72 inch).
struct PaperSize {
  double width;
  double height;
};

PaperSize paperSize(Paper paper);

// "A4" or "Letter".
std::string_view paperName(Paper paper);

// The paper a libpaper name stands for: "a4" or "letter" in any letter
// case, spaces around it ignored; none for any other name.
std::optional<Paper> paperNamed(std::string_view name);

// Where the setting comes from, each none when not set or not readable.
struct PaperSettings {
  std::optional<std::string> papersizeVariable;  // the PAPERSIZE variable
  // The text of the paper configuration file: the file the PAPERCONF
  // variable names, or /etc/papersize when it names none.
  std::optional<std::string> configurationFile;
};

// The paper the settings choose, in libpaper's order: PAPERSIZE, else the
// configuration file, else Letter, libpaper's own default. The file names
// the paper on its first line that is neither blank nor a comment (#). A
// name other than A4 or Letter is passed over for the next setting, since
// the report is laid out for those two only.
Paper paperFrom(const PaperSettings& settings);

// The settings of this process and system, read as libpaper reads them.
PaperSettings systemPaperSettings();

}  // namespace korvelin
