#pragma once
// The configuration file on disk: finding it in the working directory,
// reading its two values, and writing it.

#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <type_traits>

#include "files/config_reader.h"
#include "files/move_aside.h"

namespace korvelin {

inline constexpr std::string_view kConfigFileName = "KORVELIN.CFG";

// Why a configuration file that could be opened gave no values.
enum class ConfigurationError {
  EndsBeforeSecondField = 1,
  NotARegularFile,
};
std::error_code make_error_code(ConfigurationError error);

// What one attempt to read the configuration found.
struct ConfigurationRead {
  std::string fileName;  // the name it was found under, else KORVELIN.CFG
  std::optional<ConfigurationFields> fields;
  std::error_code error;  // when there are no fields: why not
};

// The name of the configuration file in the working directory: KORVELIN.CFG
// when that exists, else a file whose name differs from it only in letter
// case (files copied from other systems often arrive as korvelin.cfg; of
// several, the first in byte order). None when there is no such file, or
// when the directory cannot be looked at; then `error` says why, since a
// file that may be there must not be taken for a missing one.
std::optional<std::string> findConfigurationFile(std::error_code& error);

// Finds and reads the configuration file. A missing file gives "no such
// file"; an unreadable one, or a directory that cannot be looked at, its
// system error; a file that ends before its second field gives
// EndsBeforeSecondField. Never throws for any of these.
ConfigurationRead readConfigurationFile();

// Moves a configuration file that ends before its second field (found as
// `fileName`) out of the way before the first-use answers are saved: such a
// file may be someone's own writing (a hand-written one with LF line ends
// reads as one field), so it goes to fileName + ".bad", or ".bad2" and on,
// and is never replaced.
MovedAside moveConfigurationFileAside(const std::string& fileName);

// Replaces KORVELIN.CFG in the working directory with the two values,
// atomically. Throws FileFailure (Configuration policy) naming the file and
// the system error when it cannot be written; the old file, if any, stays.
void saveConfiguration(std::string_view printerType, std::string_view companyName);

}  // namespace korvelin

template <>
struct std::is_error_code_enum<korvelin::ConfigurationError> : std::true_type {};
