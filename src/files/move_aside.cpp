#include "files/move_aside.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>

#include <cerrno>

namespace korvelin {

bool renameWithoutReplacing(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: look first (a race here needs another
  // program creating the very same name at the same moment).
  struct stat taken {};
  if (::lstat(to, &taken) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from, to) == 0;
}

MovedAside moveFileAside(const std::string& name, std::string_view asideName) {
  for (int n = 1; n <= 99; ++n) {
    std::string to(asideName);
    if (n > 1) to += std::to_string(n);
    if (renameWithoutReplacing(name.c_str(), to.c_str())) return {to, {}};
    if (errno != EEXIST && errno != ENOTEMPTY) return {{}, {errno, std::generic_category()}};
  }
  return {{}, std::make_error_code(std::errc::file_exists)};
}

}  // namespace korvelin
