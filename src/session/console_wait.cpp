/*
 * Adapts the console's wait to a poll-style callback. A negative timeout becomes no limit, and any
 * other is passed as milliseconds.
 */
#include "session/console_wait.h"

#include <optional>

namespace korvelin {

std::function<void(std::span<pollfd> watched, int timeoutMillis)> waitThroughConsole(
    Console& console) {
  return [&console](std::span<pollfd> watched, int timeoutMillis) {
    std::optional<Millis> timeout;
    if (timeoutMillis >= 0) timeout = timeoutMillis;
    console.waitUntilReady(watched, timeout);
  };
}

}  // namespace korvelin
