#include "console/crash_restore.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

// Real faults in a child process on a pseudo-terminal of its own: the
// handler gives the terminal back, and the fault then ends the child as it
// would have, or reaches the address sanitizer's own handler, which still
// reports it.

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kAddressSanitizer = true;
#else
constexpr bool kAddressSanitizer = false;
#endif
#else
constexpr bool kAddressSanitizer = false;
#endif

namespace korvelin {
namespace {

constexpr std::string_view kLeave = "<leave sequence>";

void writeToAProtectedPage() {
  void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  *static_cast<volatile int*>(page) = 1;
}

// Runs out of any stack: the volatile array keeps each frame, and the work
// after the call keeps it from becoming a loop.
volatile bool goDeeper = true;
void overflowTheStack(int depth) {
  volatile char frame[512];
  frame[0] = static_cast<char>(depth);
  if (goDeeper) overflowTheStack(depth + 1);
  frame[1] = frame[0];
}
void overflowTheStack() { overflowTheStack(0); }

void executeAnIllegalInstruction() { __builtin_trap(); }

void abortTheProgram() { std::abort(); }

struct Crash {
  const char* name;
  void (*cause)();
  int signal;
  // What the address sanitizer reports, when it handles this fault itself.
  const char* sanitizerReport;
};

// How the child ended, what it wrote to standard error and what reached
// the terminal.
struct Ending {
  int status = 0;
  std::string standardError;
  std::string shown;
  termios modesBefore{};
  termios modesAfter{};
};

// Runs `cause` in a child whose standard error is kept and whose terminal
// is a fresh pseudo-terminal in raw mode; armed: the crash handler is to
// give it back.
Ending crashInAChild(void (*cause)(), bool armed) {
  Ending ending;
  const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  EXPECT_GE(master, 0);
  EXPECT_EQ(grantpt(master), 0);
  EXPECT_EQ(unlockpt(master), 0);
  const std::string slaveName = ptsname(master);
  {
    const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    EXPECT_EQ(tcgetattr(slave, &ending.modesBefore), 0);
    close(slave);
  }
  int errorPipe[2];
  EXPECT_EQ(pipe2(errorPipe, O_CLOEXEC), 0);

  const pid_t child = fork();
  if (child == 0) {
    dup2(errorPipe[1], STDERR_FILENO);
    const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    termios raw = ending.modesBefore;
    cfmakeraw(&raw);
    tcsetattr(slave, TCSANOW, &raw);
    installCrashRestore();
    armCrashRestore(slave, slave, kLeave, ending.modesBefore);
    if (!armed) disarmCrashRestore();
    cause();
    _exit(99);
  }
  close(errorPipe[1]);
  char bytes[4096];
  ssize_t count;
  while ((count = read(errorPipe[0], bytes, sizeof bytes)) > 0) {
    ending.standardError.append(bytes, static_cast<std::size_t>(count));
  }
  close(errorPipe[0]);
  EXPECT_EQ(waitpid(child, &ending.status, 0), child);

  pollfd shown{master, POLLIN, 0};
  while (poll(&shown, 1, 0) > 0 && (count = read(master, bytes, sizeof bytes)) > 0) {
    ending.shown.append(bytes, static_cast<std::size_t>(count));
  }
  const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
  EXPECT_EQ(tcgetattr(slave, &ending.modesAfter), 0);
  close(slave);
  close(master);
  return ending;
}

bool sameModes(const termios& a, const termios& b) {
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

TEST(CrashRestore, ARealFaultGivesTheTerminalBackAndStillEndsTheProgramAsItWould) {
  const Crash crashes[] = {
      {"a write to a page that may not be written", writeToAProtectedPage, SIGSEGV,
       "AddressSanitizer: SEGV"},
      {"a stack overflow", overflowTheStack, SIGSEGV, "AddressSanitizer: stack-overflow"},
      {"an illegal instruction", executeAnIllegalInstruction, SIGILL, nullptr},
      {"abort", abortTheProgram, SIGABRT, nullptr},
  };
  for (const Crash& crash : crashes) {
    SCOPED_TRACE(crash.name);
    const Ending ending = crashInAChild(crash.cause, true);
    EXPECT_EQ(ending.shown, kLeave);
    EXPECT_TRUE(sameModes(ending.modesAfter, ending.modesBefore)) << "the modes given back";
    if (kAddressSanitizer && crash.sanitizerReport != nullptr) {
      // The sanitizer's handler got the fault after ours and reported it
      // (then exited, or aborted with abort_on_error).
      EXPECT_NE(ending.standardError.find(crash.sanitizerReport), std::string::npos)
          << ending.standardError;
      EXPECT_FALSE(WIFEXITED(ending.status) && WEXITSTATUS(ending.status) == 99);
    } else {
      ASSERT_TRUE(WIFSIGNALED(ending.status)) << "status " << ending.status << "\n"
                                              << ending.standardError;
      EXPECT_EQ(WTERMSIG(ending.status), crash.signal);
    }
  }
}

TEST(CrashRestore, ACrashAfterTheTerminalWasGivenBackLeavesItAlone) {
  const Ending ending = crashInAChild(abortTheProgram, false);
  EXPECT_EQ(ending.shown, "");
  EXPECT_FALSE(sameModes(ending.modesAfter, ending.modesBefore)) << "left raw, as the child set it";
  ASSERT_TRUE(WIFSIGNALED(ending.status));
  EXPECT_EQ(WTERMSIG(ending.status), SIGABRT);
}

}  // namespace
}  // namespace korvelin
