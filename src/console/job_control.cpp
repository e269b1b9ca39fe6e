#include "console/job_control.h"

#include <unistd.h>

namespace korvelin {

bool inForeground(int terminalFd) {
  const pid_t foreground = tcgetpgrp(terminalFd);
  return foreground < 0 || foreground == getpgrp();
}

void waitForForeground(SignalPipe& signals, int terminalFd) {
  while (!inForeground(terminalFd)) {
    signals.stopProcess(SIGTTOU);
    // The kernel discards a stop signal in an orphaned process group (its
    // shell is gone), and `bg` continues the process still in the
    // background: look again after a pause instead of spinning.
    if (!inForeground(terminalFd)) ::usleep(100'000);
  }
}

}  // namespace korvelin
