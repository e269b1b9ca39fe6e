#include "files/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "files/file_size_signal.h"

namespace korvelin {

namespace {

std::error_code lastError() { return {errno, std::generic_category()}; }

// Opens a fresh file named after `path` in the same directory (so the rename
// stays on one file system). O_EXCL never reuses or follows an existing name.
int createTemporary(const std::string& path, std::string& temporaryName, std::error_code& error) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporaryName = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd = ::open(temporaryName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;
  }
  error = lastError();
  return -1;
}

std::error_code writeAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return lastError();
    }
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return {};
}

}  // namespace

std::error_code replaceFileAtomically(const std::string& path, std::string_view content) {
  const FileSizeSignalIgnored fileSizeSignalIgnored;
  std::string temporaryName;
  std::error_code error;
  const int fd = createTemporary(path, temporaryName, error);
  if (fd < 0) return error;
  error = writeAll(fd, content);
  if (!error && ::fsync(fd) != 0) error = lastError();
  if (::close(fd) != 0 && !error) error = lastError();
  if (!error && ::rename(temporaryName.c_str(), path.c_str()) != 0) error = lastError();
  if (error) ::unlink(temporaryName.c_str());
  return error;
}

}  // namespace korvelin
