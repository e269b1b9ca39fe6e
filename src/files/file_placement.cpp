#include "files/file_placement.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/atomic_file.h"
#include "util/last_error.h"

namespace korvelin {

namespace {

std::string directoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "." : path.substr(0, slash + 1);
}

// Errors of link() that say the file system has no hard links, not that the
// name is taken or the directory closed.
bool linksUnsupported(int error) {
  return error == EPERM || error == EOPNOTSUPP || error == ENOSYS;
}

// Errors of flock() that say the file system cannot lock (NFS for a
// directory, some FUSE file systems). There the check goes on unlocked:
// still right unless two copies save in the same instant.
bool lockingUnsupported(int error) {
  return error == EBADF || error == ENOLCK || error == EOPNOTSUPP || error == EINVAL;
}

// The lock is held for one look and one rename; a holder that keeps it
// longer than this (stopped, say) is given up on with the error, which the
// user sees and may try again after.
constexpr int kLockAttempts = 200;
constexpr useconds_t kLockPause = 10'000;

// Holds an exclusive lock on a directory while it lives.
class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory) {
    fd_ = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) {
      // A directory that may be written but not read cannot be opened to
      // lock it; the check goes on unlocked there, as where locks are missing.
      if (errno != EACCES) error_ = lastError();
      return;
    }
    for (int attempt = 0;; ++attempt) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
      if (errno == EINTR) continue;
      if (lockingUnsupported(errno)) return;
      if (errno != EWOULDBLOCK || attempt + 1 >= kLockAttempts) {
        error_ = lastError();
        return;
      }
      ::usleep(kLockPause);
    }
  }
  ~DirectoryLock() {
    if (fd_ >= 0) ::close(fd_);  // closing releases the lock
  }
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  const std::error_code& error() const { return error_; }

 private:
  int fd_ = -1;
  std::error_code error_;
};

// Under the directory lock: renames `temporary` to `path` if the name still
// holds `expected`.
PlacementResult renameIfUnchanged(const std::string& temporary, const std::string& path,
                                  const std::optional<FileIdentity>& expected) {
  const DirectoryLock lock(directoryOf(path));
  if (lock.error()) return {Placement::Failed, lock.error()};
  std::optional<FileIdentity> now;
  if (const std::error_code error = identifyFile(path, now)) return {Placement::Failed, error};
  if (now != expected) return {Placement::NameChanged, {}};
  if (::rename(temporary.c_str(), path.c_str()) != 0) return {Placement::Failed, lastError()};
  return {Placement::Placed, {}};
}

}  // namespace

std::error_code identifyFile(const std::string& path, std::optional<FileIdentity>& identity) {
  identity.reset();
  struct stat status {};
  if (::lstat(path.c_str(), &status) != 0) {
    return errno == ENOENT ? std::error_code{} : lastError();
  }
  identity = FileIdentity{status.st_dev, status.st_ino, status.st_ctim, status.st_size};
  return {};
}

PlacementResult placeFile(const std::string& path, std::string_view content, mode_t mode,
                          const std::optional<FileIdentity>& expected) {
  std::string temporary;
  if (const std::error_code error = writeTemporaryFile(path, content, mode, temporary)) {
    return {Placement::Failed, error};
  }
  PlacementResult result{Placement::Failed, {}};
  if (!expected && ::link(temporary.c_str(), path.c_str()) == 0) {
    result = {Placement::Placed, {}};
  } else if (!expected && errno == EEXIST) {
    result = {Placement::NameChanged, {}};
  } else if (!expected && !linksUnsupported(errno)) {
    result = {Placement::Failed, lastError()};
  } else {
    result = renameIfUnchanged(temporary, path, expected);
  }
  // After a link the temporary name is a second name of the placed file;
  // after a rename it is gone already.
  ::unlink(temporary.c_str());
  return result;
}

}  // namespace korvelin
