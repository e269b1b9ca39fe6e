#include "session/error_policy.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

// The message goes to standard error: a file name from the file system must
// not be able to act on the user's terminal.
TEST(FileFailure, TheMessageShowsTheNameEscapedAndKeepsTheNameItself) {
  const std::string name = "KNOW\x1b]2;PWNED\x07.REV";
  const FileFailure failure(ErrorPolicy::DescriptionFile, name,
                            std::make_error_code(std::errc::permission_denied));
  EXPECT_EQ(std::string(failure.what()), "KNOW\\x1b]2;PWNED\\x07.REV: Permission denied");
  EXPECT_EQ(failure.file, name);
}

}  // namespace
}  // namespace korvelin
