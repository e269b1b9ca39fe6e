// A write past the file size limit fails with EFBIG like any other write
// failure, for both writers that replace a file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <system_error>

#include "files/atomic_file.h"
#include "files/report_file.h"
#include "support/temp_working_directory.h"

namespace korvelin {
namespace {

using testing::directoryListing;
using testing::fileBytes;
using testing::TempWorkingDirectory;
using testing::writeFileBytes;

struct FileWriter {
  const char* name;
  std::function<std::error_code(const std::string&, const std::string&)> write;
};

const FileWriter kWriters[] = {
    {"report file",
     [](const std::string& name, const std::string& bytes) {
       std::optional<FileIdentity> earlier;
       if (const std::error_code error = identifyFile(name, earlier)) return error;
       return saveReportFile(name, bytes, earlier).error;
     }},
    {"configuration file",
     [](const std::string& name, const std::string& bytes) {
       return replaceFileAtomically(name, bytes);
     }},
};

// In a child process, with SIGXFSZ at its default (which ends the process)
// and a file size limit of 1000 bytes, the writer must return EFBIG, keep
// the earlier file and leave no temporary file. Exit code 0 says all held.
[[noreturn]] void writePastTheLimit(const FileWriter& writer) {
  ::signal(SIGXFSZ, SIG_DFL);
  writeFileBytes("OUT", "earlier");
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = 1000;
  ::setrlimit(RLIMIT_FSIZE, &limit);
  const std::error_code error = writer.write("OUT", std::string(5000, 'n'));
  struct sigaction now {};
  ::sigaction(SIGXFSZ, nullptr, &now);
  int code = 0;
  if (error != std::errc::file_too_large) code |= 1;
  if (fileBytes("OUT") != "earlier") code |= 2;
  if (directoryListing(".") != "OUT\n") code |= 4;
  if (now.sa_handler != SIG_DFL) code |= 8;  // the disposition is given back
  ::_exit(code);
}

TEST(FileSizeSignal, AWritePastTheFileSizeLimitFailsWithEfbigInsteadOfEndingTheProcess) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const FileWriter& writer : kWriters) {
    SCOPED_TRACE(writer.name);
    TempWorkingDirectory directory;
    EXPECT_EXIT(writePastTheLimit(writer), ::testing::ExitedWithCode(0), "")
        << "1: not EFBIG, 2: earlier file changed, 4: temporary left, 8: signal not restored";
  }
}

}  // namespace
}  // namespace korvelin
