#pragma once
// A write past the file size limit (ulimit -f) raises SIGXFSZ, which ends
// the process by default: the terminal stays raw, the temporary file stays
// behind and the appraisal is lost. While a FileSizeSignalIgnored lives the
// signal is ignored, so the write fails with EFBIG like any other write
// failure and the caller reports it.

#include <signal.h>

namespace korvelin {

class FileSizeSignalIgnored {
 public:
  // Ignores SIGXFSZ from here on.
  FileSizeSignalIgnored();
  // Puts the earlier disposition back.
  ~FileSizeSignalIgnored();
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
  bool restore_ = false;
};

}  // namespace korvelin
