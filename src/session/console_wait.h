#pragma once
// The console's wait in the shape that the spooler's commands and the child
// processes of files/ take (PrintWait, ChildWait), so that a stage waiting
// for lp, for CUPS or for a PDF still shows its screen, keeps the keys typed
// meanwhile and ends on F2 and on signals as every other wait does.

#include <poll.h>

#include <functional>
#include <span>

#include "console/console.h"

namespace korvelin {

// Waits through `console` until one of `watched` is ready or `timeoutMillis`
// passed (-1: no limit); throws what the console's waits throw. The console
// must outlive the function returned.
std::function<void(std::span<pollfd> watched, int timeoutMillis)> waitThroughConsole(
    Console& console);

}  // namespace korvelin
