/*
 * Checks that RegularFileStream reads every byte of a regular file, whether named directly or
 * through a symbolic link, and that a FIFO, a link to a device, a directory or a missing path
 * leaves the stream failed, with error() giving a specific std::error_code. Each test runs inside
 * a TempWorkingDirectory, so the relative names refer to a fresh folder.
 */
#include "files/regular_file_stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::TempWorkingDirectory;
using testing::writeFileBytes;

TEST(RegularFileStream, ReadsARegularFileThroughLinksToo) {
  TempWorkingDirectory directory;
  // The content is 10,000 bytes followed by a NUL, a 0x1a and a 0xff byte. A read that stopped at
  // any of these bytes or changed any of them would fail the comparison.
  std::string content(10000, 'x');
  content += std::string("\0\x1a\xff end", 7);
  writeFileBytes("file", content);
  std::filesystem::create_symlink("file", "link");
  for (const char* name : {"file", "link"}) {
    SCOPED_TRACE(name);
    RegularFileStream in(name);
    EXPECT_FALSE(in.error());
    // Reading through istreambuf_iterator takes the bytes unformatted until the end of the stream.
    const std::string read{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_EQ(read, content);
    EXPECT_FALSE(in.bad());
  }
}

// None of these may be waited on or read as a description: each is refused
// at once with its reason.
TEST(RegularFileStream, RefusesWhatIsNotARegularFileWithoutWaiting) {
  TempWorkingDirectory directory;
  // Nothing ever opens this FIFO for writing. A plain blocking open for reading would wait
  // forever, so this case only finishes if the stream refuses the FIFO without such an open.
  ASSERT_EQ(::mkfifo("fifo", 0644), 0);
  std::filesystem::create_directory("directory");
  // The link leads to a character device, so the type check must look at what the link points to,
  // not at the link.
  std::filesystem::create_symlink("/dev/zero", "zero");
  const struct {
    const char* name;
    std::error_code error;
  } cases[] = {
      {"fifo", make_error_code(RegularFileError::NotARegularFile)},
      {"zero", make_error_code(RegularFileError::NotARegularFile)},
      {"directory", std::make_error_code(std::errc::is_a_directory)},
      {"missing", std::make_error_code(std::errc::no_such_file_or_directory)},
  };
  for (const auto& tested : cases) {
    SCOPED_TRACE(tested.name);
    RegularFileStream in(tested.name);
    EXPECT_EQ(in.error(), tested.error) << in.error().message();
    // Each refusal also puts the stream in its fail state, so ordinary stream reads stop at once.
    EXPECT_TRUE(in.fail());
  }
  // This message is the text that convertReportFileBeside puts after "cannot be read: " for a
  // FIFO.
  EXPECT_EQ(make_error_code(RegularFileError::NotARegularFile).message(), "not a regular file");
}

}  // namespace
}  // namespace korvelin
