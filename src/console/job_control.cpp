#include "console/job_control.h"

#include <unistd.h>

namespace korvelin {

bool inForeground(int terminalFd) {
  const pid_t foreground = tcgetpgrp(terminalFd);
  return foreground < 0 || foreground == getpgrp();
}

void waitForForeground(SignalPipe& signals, int terminalFd) {
  while (!inForeground(terminalFd)) signals.stopProcess(SIGTTOU);
}

}  // namespace korvelin
