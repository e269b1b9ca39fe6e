#pragma once
// A file opened for reading that must be a regular file. A FIFO under the
// name would hold the open until some program writes to it, and a device
// such as /dev/zero never ends: neither is opened as one, whatever links
// lead to it.

#include <array>
#include <istream>
#include <streambuf>
#include <string>
#include <system_error>
#include <type_traits>

namespace korvelin {

enum class RegularFileError { NotARegularFile = 1 };
std::error_code make_error_code(RegularFileError error);

// Reads a file descriptor, which it closes. A read error sets the badbit of
// the stream that reads through it.
class DescriptorBuffer : public std::streambuf {
 public:
  DescriptorBuffer() = default;
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;
  ~DescriptorBuffer() override;
  // Reads from `fd` from now on; closes any earlier one.
  void adopt(int fd);

 protected:
  int_type underflow() override;

 private:
  int fd_ = -1;
  std::array<char, 4096> buffer_{};
};

class RegularFileStream : public std::istream {
 public:
  // Opens `path` for reading without ever waiting: a FIFO, a device, a
  // socket or a directory is refused. On failure the stream is failed and
  // error() says why.
  explicit RegularFileStream(const std::string& path);
  RegularFileStream(const RegularFileStream&) = delete;
  RegularFileStream& operator=(const RegularFileStream&) = delete;

  std::error_code error() const { return error_; }

 private:
  DescriptorBuffer buffer_;
  std::error_code error_;
};

}  // namespace korvelin

template <>
struct std::is_error_code_enum<korvelin::RegularFileError> : std::true_type {};
