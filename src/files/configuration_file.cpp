#include "files/configuration_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <vector>

#include "files/atomic_file.h"
#include "files/config_writer.h"
#include "record/error_policy.h"
#include "util/last_error.h"

namespace korvelin {

namespace {

// The two values sit at the start of a file of a few dozen bytes; nothing
// past this is ever needed, and a file that never ends (a device, a link to
// one) must not fill the memory.
constexpr std::size_t kReadLimit = 64 * 1024;

class ConfigurationErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "configuration"; }
  std::string message(int value) const override {
    switch (static_cast<ConfigurationError>(value)) {
      case ConfigurationError::EndsBeforeSecondField:
        return "the file ends before its second field";
      case ConfigurationError::NotARegularFile:
        return "not a regular file";
    }
    return "unknown configuration error";
  }
};

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The first kReadLimit bytes of a regular file, or why they cannot be had.
// O_NONBLOCK keeps a FIFO under this name from hanging the program.
std::error_code readHead(const std::string& name, std::string& content) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return lastError();
  std::error_code error;
  struct stat status {};
  if (::fstat(fd, &status) != 0) {
    error = lastError();
  } else if (!S_ISREG(status.st_mode)) {
    error = S_ISDIR(status.st_mode) ? std::make_error_code(std::errc::is_a_directory)
                                    : make_error_code(ConfigurationError::NotARegularFile);
  }
  char buffer[4096];
  while (!error && content.size() < kReadLimit) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0) {
      if (errno == EINTR) continue;
      error = lastError();
    } else if (got == 0) {
      break;
    } else {
      content.append(buffer, static_cast<std::size_t>(got));
    }
  }
  ::close(fd);
  return error;
}

}  // namespace

std::error_code make_error_code(ConfigurationError error) {
  static const ConfigurationErrorCategory category;
  return {static_cast<int>(error), category};
}

std::optional<std::string> findConfigurationFile(std::error_code& error) {
  namespace fs = std::filesystem;
  const std::string exact(kConfigFileName);
  error.clear();
  // Only "no such file" is an answer; any other failure (a directory that
  // may not be searched) leaves the question open.
  if (fs::exists(exact, error)) return exact;
  if (error) return std::nullopt;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(".", error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (sameIgnoringCase(name, kConfigFileName)) matches.push_back(std::move(name));
  }
  if (error || matches.empty()) return std::nullopt;
  return *std::min_element(matches.begin(), matches.end());
}

ConfigurationRead readConfigurationFile() {
  ConfigurationRead read;
  const std::optional<std::string> name = findConfigurationFile(read.error);
  read.fileName = name.value_or(std::string(kConfigFileName));
  if (!name) {
    if (!read.error) read.error = std::make_error_code(std::errc::no_such_file_or_directory);
    return read;
  }
  std::string content;
  read.error = readHead(read.fileName, content);
  if (read.error) return read;
  read.fields = readConfigurationFields(content);
  if (!read.fields) read.error = make_error_code(ConfigurationError::EndsBeforeSecondField);
  return read;
}

MovedAside moveConfigurationFileAside(const std::string& fileName) {
  return moveFileAside(fileName, fileName + ".bad");
}

void saveConfiguration(std::string_view printerType, std::string_view companyName) {
  const std::string name(kConfigFileName);
  const std::error_code error =
      replaceFileAtomically(name, configurationFileText(printerType, companyName));
  if (error) throw FileFailure(ErrorPolicy::Configuration, name, error);
}

}  // namespace korvelin
