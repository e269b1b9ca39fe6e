/*
 * Waits for a child's end, retrying waitpid whenever a signal interrupts it.
 */
#include "files/child_end.h"

#include <sys/wait.h>

#include <cerrno>

namespace korvelin {

int waitForChildEnd(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return status;
}

}  // namespace korvelin
