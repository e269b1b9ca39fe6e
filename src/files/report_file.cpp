#include "files/report_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace korvelin {

namespace {

constexpr std::string_view kExtension = ".prn";

bool isSpaceOrTab(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::optional<std::string> initialsField(std::string_view answer) {
  std::size_t start = 0;
  while (start < answer.size() && isSpaceOrTab(answer[start])) ++start;
  std::string_view rest = answer.substr(start);
  if (!rest.empty() && rest.front() == '"') {
    rest.remove_prefix(1);
    const std::size_t close = rest.find('"');
    if (close == std::string_view::npos) return std::string(rest);
    for (char c : rest.substr(close + 1)) {
      if (!isSpaceOrTab(c)) return std::nullopt;
    }
    return std::string(rest.substr(0, close));
  }
  while (!rest.empty() && rest.back() == ' ') rest.remove_suffix(1);
  if (rest.find(',') != std::string_view::npos) return std::nullopt;
  return std::string(rest);
}

bool usableInitials(std::string_view initials, std::size_t longestName) {
  if (initials.empty() || initials == "." || initials == "..") return false;
  if (initials.find('/') != std::string_view::npos) return false;
  if (initials.find('\0') != std::string_view::npos) return false;
  return initials.size() + kExtension.size() <= longestName;
}

std::size_t longestFileName() {
  const long limit = ::pathconf(".", _PC_NAME_MAX);
  return limit > 0 ? static_cast<std::size_t>(limit) : static_cast<std::size_t>(NAME_MAX);
}

std::string reportFileName(std::string_view initials) {
  std::string name(initials);
  name += kExtension;
  return name;
}

PlacementResult saveReportFile(const std::string& fileName, std::string_view bytes,
                               const std::optional<FileIdentity>& expected) {
  // The report holds a social security number: the owner alone may read it.
  return placeFile(fileName, bytes, S_IRUSR | S_IWUSR, expected);
}

}  // namespace korvelin
