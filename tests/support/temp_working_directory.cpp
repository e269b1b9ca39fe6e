/*
 * Gives each test its own empty working directory and removes it afterwards, plus helpers to read,
 * write and list files and to test whether a file can really be created in a directory. The
 * constructor records the old working directory before it switches. The destructor switches back
 * before it removes the temporary directory, so the process is never left inside a deleted
 * directory.
 */
#include "support/temp_working_directory.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <vector>

namespace korvelin::testing {

namespace fs = std::filesystem;

TempWorkingDirectory::TempWorkingDirectory() : previous_(fs::current_path()) {
  std::string pattern = (fs::temp_directory_path() / "korvelin-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    // errno is taken straight from mkdtemp's failure, before any other call can change it.
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  path_ = pattern;
  fs::current_path(path_);
}

TempWorkingDirectory::~TempWorkingDirectory() {
  std::error_code ignored;
  // Errors are ignored so that the destructor cannot throw.
  fs::current_path(previous_, ignored);
  // A test may have made the directory read-only or removed it already.
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(path_, ignored);
}

std::string fileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFileBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << bytes;
  // The stream state is checked after writing, so a failed open or a failed write both throw.
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

std::string directoryListing(const fs::path& directory) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  // Sorting makes the listing independent of the order directory_iterator happens to return. The
  // result has one name per line, and an empty directory gives an empty string.
  std::sort(names.begin(), names.end());
  std::ostringstream out;
  for (const std::string& name : names) out << name << '\n';
  return out.str();
}

bool canCreateFileIn(const fs::path& directory) {
  const fs::path probe = directory / ".korvelin-write-probe";
  {
    std::ofstream out(probe);
    if (!out) return false;
  }
  std::error_code ignored;
  // A failed removal is ignored; the answer depends only on whether the file could be opened for
  // writing.
  fs::remove(probe, ignored);
  return true;
}

}  // namespace korvelin::testing
