/*
 * Finds the files a program reads while starting and drops them from the page cache before each
 * timed start. startUpFiles does one warm start, reads the running process's mappings from /proc,
 * and adds the terminfo entry for the launch's TERM and the locale and gconv files.
 * evictFromPageCache drops each file's pages and then uses mincore to measure what stayed.
 * measureColdStartUps builds every program's list once, then alternates eviction and one start per
 * program, run after run.
 */
#include "cold_start.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

#include "measure.h"

namespace korvelin::bench {

namespace {

namespace fs = std::filesystem;

// Returns the text after the first "NAME=" entry, or an empty string when none matches;
// TERM=xterm-256color gives xterm-256color.
std::string environmentValue(const Launch& launch, const std::string& name) {
  for (const std::string& entry : launch.environment) {
    if (entry.starts_with(name + "=")) return entry.substr(name.size() + 1);
  }
  return "";
}

// The files mapped by a running process.
std::set<std::string> mappedFiles(pid_t pid) {
  std::ifstream maps("/proc/" + std::to_string(pid) + "/maps");
  std::set<std::string> files;
  std::string line;
  while (std::getline(maps, line)) {
    // The path runs from the first slash to the end of the line, so lines without a path, such as
    // [heap], are skipped, and the set merges the many segments of one library.
    const std::size_t slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    if (path.ends_with(" (deleted)")) continue;
    files.insert(path);
  }
  return files;
}

// Where ncurses looks for a terminal's description: by first letter, and
// by the letter's hexadecimal code on case-insensitive file systems.
std::vector<std::string> terminfoFiles(const std::string& term) {
  std::vector<std::string> files;
  if (term.empty()) return files;
  char hex[3];
  // For "xterm-256color" the subdirectories tried are "x" and "78"; only existing regular files
  // are kept, resolved through symlinks so that repeats merge in the caller's set.
  std::snprintf(hex, sizeof hex, "%02x", static_cast<unsigned char>(term[0]));
  for (const char* base : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    for (const std::string& sub : {std::string(1, term[0]), std::string(hex)}) {
      const fs::path file = fs::path(base) / sub / term;
      std::error_code error;
      if (fs::is_regular_file(file, error)) files.push_back(fs::canonical(file).string());
    }
  }
  return files;
}

std::vector<std::string> localeFiles() {
  std::vector<std::string> files;
  std::error_code error;
  for (const char* root :
       {"/usr/lib/locale", "/usr/lib/x86_64-linux-gnu/gconv/gconv-modules.cache"}) {
    // The gconv cache is a single file and is taken as it is; a directory is walked recursively,
    // and a failing walk stops at the error without throwing.
    if (fs::is_regular_file(root, error)) {
      files.push_back(root);
      continue;
    }
    for (fs::recursive_directory_iterator it(root, error), end; !error && it != end;
         it.increment(error)) {
      if (it->is_regular_file(error)) files.push_back(it->path().string());
    }
  }
  return files;
}

// Bytes of the file that are in the page cache.
std::uint64_t cachedBytes(const std::string& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct stat status {};
  std::uint64_t cached = 0;
  if (::fstat(fd, &status) == 0 && status.st_size > 0) {
    const auto size = static_cast<std::size_t>(status.st_size);
    void* map = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
    if (map != MAP_FAILED) {
      const std::size_t page = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
      // One mincore byte per page, rounded up: a 10,000-byte file with 4,096-byte pages needs 3,
      // and a resident page counts whole, so the total can reach 12,288.
      std::vector<unsigned char> resident((size + page - 1) / page);
      if (::mincore(map, size, resident.data()) == 0) {
        for (unsigned char r : resident) cached += (r & 1) ? page : 0;
      }
      ::munmap(map, size);
    }
  }
  ::close(fd);
  return cached;
}

}  // namespace

std::vector<std::string> startUpFiles(const Launch& launch) {
  std::set<std::string> files;
  {
    // The process lives only in this block; its mappings are read while its first screen is still
    // up, before it is terminated.
    PtyProcess process(launch);
    const Answer screen = process.awaitAnswer(kScreenQuiet, kPatience);
    if (!screen.lastAt) throw std::runtime_error(launch.argv[0] + " showed nothing");
    files = mappedFiles(process.pid());
    process.terminate();
  }
  for (const std::string& file : terminfoFiles(environmentValue(launch, "TERM")))
    files.insert(file);
  for (const std::string& file : localeFiles()) files.insert(file);
  return {files.begin(), files.end()};
}

std::uint64_t evictFromPageCache(const std::vector<std::string>& files) {
  std::uint64_t cached = 0;
  for (const std::string& file : files) {
    // An offset and length of 0 advise the whole file; a file that cannot be opened is neither
    // evicted nor counted.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
    cached += cachedBytes(file);
  }
  return cached;
}

void measureColdStartUps(const std::vector<Launch>& launches, int runs,
                         std::vector<ProgramFigures*> into) {
  std::vector<std::vector<std::string>> files;
  // The lists come from warm starts made before any cold run, and each list is evicted again
  // before every start of its program.
  for (const Launch& launch : launches) files.push_back(startUpFiles(launch));
  for (int run = 0; run < runs; ++run) {
    for (std::size_t i = 0; i < launches.size(); ++i) {
      const std::uint64_t cached = evictFromPageCache(files[i]);
      into[i]->cachedAfterEvictionBytes.push_back(static_cast<double>(cached));
      // One run per call, so each sample directly follows its own eviction; only the last-byte
      // time is kept, and into needs an entry for each launch.
      const KeyTimings one = measureStartUp(launches[i], 1);
      into[i]->coldStartUp.lastByteMicros.push_back(one.lastByteMicros.at(0));
    }
  }
}

}  // namespace korvelin::bench
