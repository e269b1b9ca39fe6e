#pragma once
// Output to the terminal that never blocks: what the terminal does not
// take at once is kept until it can take more, so the caller can wait for
// that in one poll with the keyboard and the signals, and can give up.

#include <string>
#include <string_view>

#include "console/backend.h"

namespace korvelin {

class TerminalOutput {
 public:
  TerminalOutput() = default;
  ~TerminalOutput() { detach(); }
  TerminalOutput(const TerminalOutput&) = delete;
  TerminalOutput& operator=(const TerminalOutput&) = delete;

  // Writes to the terminal on `terminalFd` from now on without blocking:
  // through a descriptor of its own for the terminal device, so the shell
  // that shares `terminalFd` never sees it non-blocking; when the device
  // cannot be opened again (another user's terminal), `terminalFd` itself
  // is made non-blocking until detach().
  void attach(int terminalFd);
  // Undoes attach(); what was not sent is dropped. Safe to call twice.
  void detach();

  // The descriptor to poll for POLLOUT; -1 when not attached.
  int fd() const { return fd_; }

  // Queues `bytes` and writes what the terminal takes now. False once the
  // terminal is gone (hung up, closed); the caller stops writing then.
  bool send(std::string_view bytes);
  // Writes more of what is queued, as much as the terminal takes now.
  bool flush();
  // Whether bytes are queued that the terminal has not taken yet.
  bool pending() const { return sent_ < unsent_.size(); }
  // Forgets what is queued.
  void drop();

  // Sends `bytes` (after what is queued), waiting for the terminal at
  // most `budget` milliseconds in all; true when everything went out.
  // For giving the terminal back, which must happen even when the terminal
  // stopped reading, and must not wait for it for ever.
  bool sendWithin(std::string_view bytes, Millis budget);

 private:
  int fd_ = -1;
  bool ownDescriptor_ = false;
  int sharedFlags_ = -1;  // the flags to put back on a shared descriptor
  std::string unsent_;
  std::size_t sent_ = 0;  // how much of unsent_ went out already
};

}  // namespace korvelin
