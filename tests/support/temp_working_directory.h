#pragma once
// Runs a test inside a fresh, empty working directory, since the program
// reads and writes its files in the current directory.

#include <filesystem>
#include <string>

namespace korvelin::testing {

// Creates an empty directory under the system's temporary directory and makes
// it the working directory; the destructor goes back to the previous working
// directory and removes the temporary one with everything in it.
class TempWorkingDirectory {
 public:
  TempWorkingDirectory();
  ~TempWorkingDirectory();
  TempWorkingDirectory(const TempWorkingDirectory&) = delete;
  TempWorkingDirectory& operator=(const TempWorkingDirectory&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path previous_;
  std::filesystem::path path_;
};

// The whole content of a file, byte for byte; throws when it cannot be read.
std::string fileBytes(const std::filesystem::path& file);
// Creates or replaces a file with exactly these bytes.
void writeFileBytes(const std::filesystem::path& file, const std::string& bytes);
// The names of the entries of a directory, sorted.
std::string directoryListing(const std::filesystem::path& directory);
// Whether a new file can really be created in the directory. Permission bits
// alone do not say it: root writes into a read-only directory anyway.
bool canCreateFileIn(const std::filesystem::path& directory);

}  // namespace korvelin::testing
