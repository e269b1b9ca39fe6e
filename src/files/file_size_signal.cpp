/*
 * Swaps SIGXFSZ's disposition for SIG_IGN and keeps the old one in previous_; the destructor
 * restores it only if that swap succeeded.
 */
#include "files/file_size_signal.h"

namespace korvelin {

FileSizeSignalIgnored::FileSizeSignalIgnored() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  restore_ = ::sigaction(SIGXFSZ, &ignore, &previous_) == 0;
}

FileSizeSignalIgnored::~FileSizeSignalIgnored() {
  if (restore_) ::sigaction(SIGXFSZ, &previous_, nullptr);
}

}  // namespace korvelin
