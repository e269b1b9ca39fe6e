#pragma once
// Waiting for a child process of the program's own to end.

#include <sys/types.h>

namespace korvelin {

// Waits for `pid` to end, through interruptions by signals; its wait status
// (0 when it cannot be waited for).
int waitForChildEnd(pid_t pid);

}  // namespace korvelin
