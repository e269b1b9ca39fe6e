/*
 * Opens a path without blocking and keeps it only if fstat on that same descriptor shows a regular
 * file. The type is therefore checked on the file actually opened, not on its name. A kept
 * descriptor goes to a DescriptorBuffer, which reads it in 4096-byte chunks and closes it.
 * Refusals store the reason for error().
 */
#include "files/regular_file_stream.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "util/last_error.h"

namespace korvelin {

namespace {

class RegularFileErrorCategory : public std::error_category {
 public:
  const char* name() const noexcept override { return "regular file"; }
  // There is one enumerator, so the value is not needed.
  std::string message(int) const override { return "not a regular file"; }
};

}  // namespace

std::error_code make_error_code(RegularFileError error) {
  // One static category object, since error_code compares categories by address.
  static const RegularFileErrorCategory category;
  return {static_cast<int>(error), category};
}

DescriptorBuffer::~DescriptorBuffer() {
  if (fd_ >= 0) ::close(fd_);
}

void DescriptorBuffer::adopt(int fd) {
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  // An empty get area, so the first read calls underflow.
  setg(buffer_.data(), buffer_.data(), buffer_.data());
}

DescriptorBuffer::int_type DescriptorBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (fd_ < 0) return traits_type::eof();
  // Retries only on EINTR. Zero bytes means end of file.
  for (;;) {
    const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
    if (got > 0) {
      setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
      return traits_type::to_int_type(*gptr());
    }
    if (got == 0) return traits_type::eof();
    if (errno != EINTR) {
      // The reading stream catches this and sets its badbit.
      throw std::system_error(lastError(), "read");
    }
  }
}

// Starts with no buffer. rdbuf is set only on success, so a refused file leaves a failed stream
// with nothing to read.
RegularFileStream::RegularFileStream(const std::string& path) : std::istream(nullptr) {
  // O_NONBLOCK: opening a FIFO returns at once instead of waiting for a
  // writer; it changes nothing for a regular file.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat status {};
  if (fd < 0) {
    error_ = lastError();
  } else if (::fstat(fd, &status) != 0) {
    error_ = lastError();
  } else if (S_ISDIR(status.st_mode)) {
    error_ = std::make_error_code(std::errc::is_a_directory);
  } else if (!S_ISREG(status.st_mode)) {
    error_ = make_error_code(RegularFileError::NotARegularFile);
  }
  if (error_) {
    // The descriptor was never adopted, so it is closed here.
    if (fd >= 0) ::close(fd);
    setstate(std::ios::failbit);
    return;
  }
  buffer_.adopt(fd);
  rdbuf(&buffer_);
}

}  // namespace korvelin
