#include "files/atomic_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/last_error.h"
#include "util/signal_ignored.h"

namespace korvelin {

namespace {

// The temporary file lives beside the target, so the rename stays on one
// file system. Its name does not grow with the target's, so the longest
// name a directory allows still has room for it.
std::string temporaryPattern(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  return directory + ".korvelin-XXXXXX";
}

mode_t currentUmask() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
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

std::error_code writeTemporaryFile(const std::string& path, std::string_view content, mode_t mode,
                                   std::string& temporary, int* keptOpen) {
  // A file size limit must fail the write, not kill the program.
  const SignalIgnored fileSizeSignalIgnored(SIGXFSZ);
  temporary = temporaryPattern(path);
  // mkostemp creates the file new (O_EXCL): it never reuses or follows an
  // existing name, and starts readable by the owner alone.
  const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return lastError();
  std::error_code error;
  if (::fchmod(fd, mode & ~currentUmask()) != 0) error = lastError();
  if (!error) error = writeAll(fd, content);
  // A full disk may only show when the data reaches it.
  if (!error && ::fsync(fd) != 0) error = lastError();
  if (!error && keptOpen != nullptr) {
    *keptOpen = fd;
    return {};
  }
  if (::close(fd) != 0 && !error) error = lastError();
  if (error) ::unlink(temporary.c_str());
  return error;
}

std::error_code replaceFileAtomically(const std::string& path, std::string_view content,
                                      mode_t mode) {
  std::string temporary;
  std::error_code error = writeTemporaryFile(path, content, mode, temporary);
  if (error) return error;
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    error = lastError();
    ::unlink(temporary.c_str());
  }
  return error;
}

}  // namespace korvelin
