#include "session/recovery_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <utility>

#include "files/atomic_file.h"
#include "session/recovery_format.h"
#include "util/last_error.h"

namespace korvelin {

namespace {

// How often a name that keeps changing under the look is looked at again
// before it is passed over as busy.
constexpr int kLooksAtAName = 5;

enum class Lock { Taken, HeldElsewhere, Unsupported };

// An exclusive lock without waiting.
Lock lockWithoutWaiting(int fd) {
  while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (errno == EINTR) continue;
    return errno == EWOULDBLOCK ? Lock::HeldElsewhere : Lock::Unsupported;
  }
  return Lock::Taken;
}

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

// Opens a regular file of ours for locking: for writing where it may be
// written (over NFS an exclusive lock needs that), else for reading.
int openForLock(const std::string& name) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
  const int fd = ::open(name.c_str(), O_RDWR | kFlags);
  if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != ETXTBSY)) return fd;
  return ::open(name.c_str(), O_RDONLY | kFlags);
}

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// What stands under `name`, claimed; none when nothing does, it belongs to
// another user, or another copy holds it.
std::optional<FoundRecoveryFile> claimByName(const std::string& name) {
  for (int look = 0; look < kLooksAtAName; ++look) {
    struct stat named {};
    if (::lstat(name.c_str(), &named) != 0) return std::nullopt;
    if (named.st_uid != ::geteuid()) return std::nullopt;
    if (!S_ISREG(named.st_mode)) return FoundRecoveryFile{ClaimedRecoveryFile(name, -1), {}};
    const int fd = openForLock(name);
    if (fd < 0) {
      if (errno == ENOENT || errno == ELOOP) continue;  // replaced meanwhile
      return FoundRecoveryFile{ClaimedRecoveryFile(name, -1), {}};
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !sameFile(opened, named)) {
      ::close(fd);
      continue;
    }
    const Lock lock = lockWithoutWaiting(fd);
    if (lock == Lock::HeldElsewhere) {
      ::close(fd);
      return std::nullopt;
    }
    // Locked: still the file under the name? (A save by its owner may have
    // renamed a new one over it just before the lock.)
    struct stat now {};
    if (::lstat(name.c_str(), &now) != 0 || !sameFile(now, opened)) {
      ::close(fd);
      continue;
    }
    FoundRecoveryFile found{ClaimedRecoveryFile(name, lock == Lock::Taken ? fd : -1), {}};
    const std::optional<std::string> bytes = readUpTo(fd, recovery::kMaxFileBytes);
    if (lock != Lock::Taken) ::close(fd);
    if (bytes) found.saved = readRecoveryText(*bytes);
    return found;
  }
  return std::nullopt;
}

// Writes `saved` to a new temporary file beside `name`, locked; its
// descriptor in `fd`.
std::error_code writeLockedTemporary(const std::string& name, const SavedAppraisal& saved,
                                     std::string& temporary, int& fd) {
  const std::error_code error =
      writeTemporaryFile(name, recoveryText(saved), S_IRUSR | S_IWUSR, temporary, &fd);
  // A fresh file no one else knows: the lock is ours unless the file system
  // has none, in which case the file goes unlocked, as it did before.
  if (!error) (void)lockWithoutWaiting(fd);
  return error;
}

}  // namespace

std::string recoveryFileName(int number) {
  if (number <= 1) return std::string(recovery::kFileName);
  return std::string(recovery::kNumberedStem) + std::to_string(number) +
         std::string(recovery::kNumberedExtension);
}

ClaimedRecoveryFile::ClaimedRecoveryFile(std::string name, int lockedDescriptor)
    : name_(std::move(name)), descriptor_(lockedDescriptor) {}

ClaimedRecoveryFile::~ClaimedRecoveryFile() { release(); }

ClaimedRecoveryFile::ClaimedRecoveryFile(ClaimedRecoveryFile&& other) noexcept
    : name_(std::exchange(other.name_, {})), descriptor_(std::exchange(other.descriptor_, -1)) {}

ClaimedRecoveryFile& ClaimedRecoveryFile::operator=(ClaimedRecoveryFile&& other) noexcept {
  if (this != &other) {
    release();
    name_ = std::exchange(other.name_, {});
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

std::error_code ClaimedRecoveryFile::save(const SavedAppraisal& saved) {
  std::string temporary;
  int fd = -1;
  if (const std::error_code error = writeLockedTemporary(name_, saved, temporary, fd)) return error;
  if (::rename(temporary.c_str(), name_.c_str()) != 0) {
    const std::error_code error = lastError();
    ::unlink(temporary.c_str());
    ::close(fd);
    return error;
  }
  // The new file is locked and under the name: the old one may go.
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = fd;
  return {};
}

std::error_code ClaimedRecoveryFile::remove() {
  // The name goes first, while the lock still keeps every other copy away.
  if (::unlink(name_.c_str()) != 0 && errno != ENOENT) return lastError();
  release();
  return {};
}

MovedAside ClaimedRecoveryFile::moveAside() {
  const MovedAside moved = moveFileAside(name_, name_ + std::string(recovery::kAsideSuffix));
  release();
  return moved;
}

void ClaimedRecoveryFile::release() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
  name_.clear();
}

std::error_code createRecoveryFile(const SavedAppraisal& saved, ClaimedRecoveryFile& claimed) {
  std::string temporary;
  int fd = -1;
  std::error_code error = writeLockedTemporary(recoveryFileName(1), saved, temporary, fd);
  if (error) return error;
  // Linked in under the first free name: a name another copy took at the
  // same moment is never replaced.
  for (int number = 1; number <= recovery::kMostFiles; ++number) {
    const std::string name = recoveryFileName(number);
    if (renameWithoutReplacing(temporary.c_str(), name.c_str())) {
      claimed = ClaimedRecoveryFile(name, fd);
      return {};
    }
    if (errno != EEXIST && errno != ENOTEMPTY) {
      error = lastError();
      break;
    }
  }
  if (!error) error = std::make_error_code(std::errc::file_exists);
  ::unlink(temporary.c_str());
  ::close(fd);
  return error;
}

std::vector<FoundRecoveryFile> claimRecoveryFiles() {
  std::vector<FoundRecoveryFile> found;
  for (int number = 1; number <= recovery::kMostFiles; ++number) {
    if (std::optional<FoundRecoveryFile> file = claimByName(recoveryFileName(number))) {
      found.push_back(std::move(*file));
    }
  }
  return found;
}

SavedAt localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  if (::localtime_r(&now, &local) == nullptr) return {};
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace korvelin
