#include "session/recovery_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "files/atomic_file.h"
#include "session/recovery_format.h"

namespace korvelin {

namespace {

using recovery::kFileName;

std::error_code lastError() { return {errno, std::generic_category()}; }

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
  return moveFileAside(std::string(kFileName), recovery::kAsideName);
}

SavedAt localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace korvelin
