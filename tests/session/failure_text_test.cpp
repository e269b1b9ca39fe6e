#include "session/failure_text.h"

#include <gtest/gtest.h>

#include <system_error>

namespace korvelin {
namespace {

// The line goes to standard error: a file name from the file system must
// not be able to act on the user's terminal.
TEST(FailureText, NamesTheFileEscapedAndTheReason) {
  const struct {
    const char* name;
    std::string file;
    std::string shown;
  } cases[] = {
      {"plain", "KORVELIN.CFG", "KORVELIN.CFG: Permission denied"},
      {"a title sequence", "KNOW\x1b]2;PWNED\x07.REV",
       "KNOW\\x1b]2;PWNED\\x07.REV: Permission denied"},
      {"a long name", std::string(100, 'n'), std::string(64, 'n') + "...: Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const FileFailure failure(ErrorPolicy::DescriptionFile, c.file,
                              std::make_error_code(std::errc::permission_denied));
    EXPECT_EQ(failureText(failure), c.shown);
  }
}

}  // namespace
}  // namespace korvelin
