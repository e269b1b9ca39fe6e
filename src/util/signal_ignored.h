#pragma once
// A signal whose default would end the process in the middle of a write is
// ignored for the length of that write, so the write fails with an error the
// caller reports instead: SIGXFSZ past the file size limit (ulimit -f),
// which would leave the terminal raw, a temporary file behind and the
// appraisal lost; SIGPIPE when the spooler stops reading.

#include <signal.h>

namespace korvelin {

class SignalIgnored {
 public:
  // Ignores `signal` from here on.
  explicit SignalIgnored(int signal);
  // Puts the earlier disposition back.
  ~SignalIgnored();
  SignalIgnored(const SignalIgnored&) = delete;
  SignalIgnored& operator=(const SignalIgnored&) = delete;

 private:
  int signal_;
  struct sigaction previous_ {};
  bool restore_ = false;
};

}  // namespace korvelin
