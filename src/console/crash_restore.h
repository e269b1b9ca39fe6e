#pragma once
// The way out that no ordinary code can take: a fault (SIGSEGV, SIGBUS,
// SIGFPE, SIGILL) or SIGABRT, from a bug or sent from outside. A handler
// that may only make async-signal-safe calls gives the terminal back from
// what was prepared beforehand, then lets the signal end the process as it
// would have: same exit status, same core dump. Nothing is saved from the
// handler; the recovery file stays as last written.

#include <termios.h>

#include <array>
#include <csignal>
#include <cstddef>
#include <string_view>

namespace korvelin {

// The signals watched here. None of them goes through the signal pipe: a
// fault cannot be returned from to wait for the next poll.
inline constexpr std::array<int, 5> kCrashSignals = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// The longest leave sequence kept for a crash; far more than any terminal's.
inline constexpr std::size_t kMaxCrashLeaveSequence = 1024;

// Installs the handler for kCrashSignals, on an alternate signal stack so
// that a stack overflow is handled too (one already set up, such as a
// sanitizer's, is used as it is). A signal ignored at start stays ignored.
// The handlers found are kept: a fault goes back to them (a sanitizer's
// report), a signal sent from outside ends the process by the default
// action. One at a time; safe to call twice.
void installCrashRestore();
// Puts back the handlers found by installCrashRestore. Safe to call twice.
void uninstallCrashRestore();

// From now on a crash writes `leaveSequence` to `outputFd` (waiting at most
// half a second for a terminal that takes nothing) and sets `modes` on
// `terminalFd`. Both are copied: the handler may touch nothing that could
// be half changed. A sequence longer than kMaxCrashLeaveSequence is cut.
void armCrashRestore(int outputFd, int terminalFd, std::string_view leaveSequence,
                     const termios& modes);
// A crash from now on leaves the terminal alone (it was given back).
void disarmCrashRestore();

}  // namespace korvelin
