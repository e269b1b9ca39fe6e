#include "files/description_places.h"

#include <algorithm>
#include <string_view>
#include <system_error>

#include "files/install_layout.h"

namespace korvelin {

namespace {

namespace fs = std::filesystem;

bool sameIgnoringCase(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

// The file's exact name in `directory` when that exists; otherwise the first
// name, in byte order, that differs from it only in letter case.
std::optional<fs::path> locateIn(const fs::path& directory, const std::string& fileName) {
  std::error_code error;
  const fs::path exact = directory / fileName;
  if (fs::exists(exact, error)) return exact;
  std::vector<std::string> matches;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (sameIgnoringCase(name, fileName)) matches.push_back(std::move(name));
  }
  if (matches.empty()) return std::nullopt;
  return directory / *std::min_element(matches.begin(), matches.end());
}

// A path as text the terminal cannot take for a command.
std::string printable(const std::string& text) {
  std::string shown = text;
  for (char& c : shown) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte == 127) c = '?';
  }
  return shown;
}

}  // namespace

fs::path shippedDirectoryFor(const fs::path& executable) {
  return (executable.parent_path() / kShippedDataFromProgram).lexically_normal();
}

std::optional<fs::path> shippedDescriptionDirectory() {
  std::error_code error;
  // A program replaced while it runs reads as "<path> (deleted)"; only its
  // directory is used, and that stays right.
  const fs::path executable = fs::read_symlink("/proc/self/exe", error);
  if (error || !executable.is_absolute()) return std::nullopt;
  return shippedDirectoryFor(executable);
}

std::optional<fs::path> findDescriptionFile(const std::string& fileName,
                                            const fs::path& workingDirectory,
                                            const std::optional<fs::path>& shippedDirectory) {
  if (std::optional<fs::path> found = locateIn(workingDirectory, fileName)) return found;
  if (shippedDirectory) return locateIn(*shippedDirectory, fileName);
  return std::nullopt;
}

std::vector<std::string> descriptionPlaces() {
  std::vector<std::string> places;
  std::error_code error;
  const fs::path working = fs::current_path(error);
  places.push_back(error ? std::string("the current directory") : printable(working.string()));
  if (const std::optional<fs::path> shipped = shippedDescriptionDirectory()) {
    places.push_back(printable(shipped->string()));
  }
  return places;
}

}  // namespace korvelin
