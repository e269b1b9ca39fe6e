#include "session/recovery_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "files/atomic_file.h"
#include "session/recovery_format.h"
#include "util/last_error.h"

namespace korvelin {

namespace {

using recovery::kFileName;

// Up to `limit` + 1 bytes of the open file, so a longer one shows as such.
std::optional<std::string> readUpTo(int fd, std::size_t limit) {
  std::string bytes(limit + 1, '\0');
  std::size_t filled = 0;
  while (filled < bytes.size()) {
    const ssize_t got = ::read(fd, bytes.data() + filled, bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

// Renames without replacing anything at `to`; false with errno EEXIST when
// the name is taken.
bool renameWithoutReplacing(const char* from, const char* to) {
  if (::renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: look first (a race here needs another
  // program creating the very same name at the same moment).
  struct stat taken{};
  if (::lstat(to, &taken) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::rename(from, to) == 0;
}

}  // namespace

RecoveryLoad loadRecoveryFile() {
  const std::string name(kFileName);
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    if (errno == ENOENT) return {};
    return {RecoveryFound::Unreadable, std::nullopt};
  }
  struct stat status{};
  std::optional<std::string> bytes;
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) {
    bytes = readUpTo(fd, recovery::kMaxFileBytes);
  }
  ::close(fd);
  if (!bytes) return {RecoveryFound::Unreadable, std::nullopt};
  std::optional<SavedAppraisal> saved = readRecoveryText(*bytes);
  if (!saved) return {RecoveryFound::Unreadable, std::nullopt};
  return {RecoveryFound::Readable, std::move(saved)};
}

std::error_code saveRecoveryFile(const SavedAppraisal& saved) {
  return replaceFileAtomically(std::string(kFileName), recoveryText(saved), S_IRUSR | S_IWUSR);
}

std::error_code removeRecoveryFile() {
  if (::unlink(std::string(kFileName).c_str()) != 0 && errno != ENOENT) return lastError();
  return {};
}

MovedAside moveRecoveryFileAside() {
  const std::string from(kFileName);
  for (int n = 1; n <= 99; ++n) {
    std::string to(recovery::kAsideName);
    if (n > 1) to += std::to_string(n);
    if (renameWithoutReplacing(from.c_str(), to.c_str())) return {to, {}};
    if (errno != EEXIST && errno != ENOTEMPTY) return {{}, lastError()};
  }
  return {{}, std::make_error_code(std::errc::file_exists)};
}

SavedAt localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace korvelin
