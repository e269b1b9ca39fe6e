#pragma once
// Reads the two values at the start of the configuration file's bytes: the
// printer type and the company name. Pure: no file, no console.

#include <optional>
#include <string>
#include <string_view>

namespace korvelin {

struct ConfigurationFields {
  std::string printerType;
  std::string companyName;
};

// The first two fields of `content`, by the field rules: spaces before a
// field are skipped; a field opening with a double quote runs to the next
// double quote (line ends included), else it runs to a comma or a CR (a CR LF
// is consumed whole; a lone LF is dropped, and so is a CR right behind it).
// NUL is dropped everywhere; Ctrl-Z or the physical end ends the file. Each
// field loses its leading spaces, tabs and LFs; an unquoted one also loses
// its trailing spaces. None when the file ends before the second field begins.
std::optional<ConfigurationFields> readConfigurationFields(std::string_view content);

}  // namespace korvelin
