#pragma once
// Whether the program may use its terminal now: job control puts it in the
// background after a stop, and a terminal that is touched from there stops
// the process again (SIGTTOU) or fails.

#include "console/signal_pipe.h"

namespace korvelin {

// True when the process group is the terminal's foreground group, or when
// the terminal has no job control (not the controlling terminal).
bool inForeground(int terminalFd);

// Returns once the process is in the foreground: until then it stops as
// SIGTTOU would, as a program that wrote to the terminal from the
// background would (the shell says "Stopped (tty output)"), and `fg` lets
// it go on.
void waitForForeground(SignalPipe& signals, int terminalFd);

}  // namespace korvelin
