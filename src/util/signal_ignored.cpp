/*
 * Sets a signal to SIG_IGN for the object's lifetime. The destructor restores the saved
 * disposition only if the first sigaction call succeeded.
 */
#include "util/signal_ignored.h"

namespace korvelin {

SignalIgnored::SignalIgnored(int signal) : signal_(signal) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigemptyset(&ignore.sa_mask);
  restore_ = ::sigaction(signal_, &ignore, &previous_) == 0;
}

SignalIgnored::~SignalIgnored() {
  if (restore_) ::sigaction(signal_, &previous_, nullptr);
}

}  // namespace korvelin
