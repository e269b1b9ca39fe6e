// Waits that could last for ever: a spooler that never ends, and a terminal
// that stops reading the program's output. F2 and SIGTERM end the program
// in both, and the terminal is given back without waiting for a reader.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "e2e/fault_session.h"
#include "e2e/stand_in_cups.h"

extern char** environ;

namespace korvelin::e2e {
namespace {

using namespace std::chrono_literals;

enum class Ending { F2, Sigterm };

std::string nameOf(Ending ending) { return ending == Ending::F2 ? "F2" : "Sigterm"; }
std::string statusOf(Ending ending) {
  return ending == Ending::F2 ? "0" : std::to_string(128 + SIGTERM);
}

bool isRunning(int pid) {
  if (::kill(pid, 0) != 0) return false;
  const std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

class HangingSpooler : public FaultSession, public ::testing::WithParamInterface<Ending> {
 protected:
  void TearDown() override {
    if (lpPid_ > 0) ::kill(lpPid_, SIGKILL);
  }
  int lpPid_ = 0;
};

// lp takes the whole job and then never ends (a spooler that hangs on a
// queue). The report file is complete by then; ending the wait for lp does
// not end the job.
TEST_P(HangingSpooler, TheWaitEndsAndTheJobIsLeftToRun) {
  const Ending ending = GetParam();
  prepareWork();
  TempDir bin;
  writeFile(bin.path() / "lp", "#!/bin/sh\ncat > " + shellQuoted((bin.path() / "job").string()) +
                                   "\nexec sleep 600\n");
  ::chmod((bin.path() / "lp").c_str(), 0755);
  writeStandInCupsTools(bin.path(), StandInQueue::PassThrough);
  startProgram({"export PATH=" + shellQuoted(bin.path().string()) + ":/usr/bin:/bin; ", {}});
  const int pid = programPid();
  ASSERT_NE(pid, 0);
  ASSERT_NO_FATAL_FAILURE(appraiseUpToInitials("P"));
  terminal->type("AB\r");
  ASSERT_NO_FATAL_FAILURE(await("Press any key to start printing."));
  terminal->type("x");

  // lp has the whole job and sleeps.
  const auto deadline = std::chrono::steady_clock::now() + 10s * timeScale();
  while (std::chrono::steady_clock::now() < deadline) {
    lpPid_ = childOf(pid);
    if (lpPid_ != 0 && readFile("/proc/" + std::to_string(lpPid_) + "/comm") == "sleep\n") break;
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_NE(lpPid_, 0);
  ASSERT_EQ(readFile("/proc/" + std::to_string(lpPid_) + "/comm"), "sleep\n");
  const std::string job = readFile(bin.path() / "job");
  EXPECT_TRUE(job.starts_with("\x1bM") && job.find("Jane Doe") != std::string::npos &&
              job.find("Overall evaluation: ") != std::string::npos)
      << "the set-up codes, then the report:\n"
      << job;
  std::this_thread::sleep_for(200ms);
  ASSERT_FALSE(terminal->capture().contains("PROGRAM ENDED")) << "the program waits for lp";

  if (ending == Ending::F2) {
    terminal->press("F2");
  } else {
    ASSERT_EQ(::kill(pid, SIGTERM), 0);
  }
  ASSERT_TRUE(terminal->waitForText("PROGRAM ENDED", 5s)) << terminal->capture().dump();
  EXPECT_EQ(exitStatus(), statusOf(ending));
  EXPECT_EQ(standardError(), "");
  EXPECT_TRUE(isWholeReport(readFile(work() / "AB.prn")));
  EXPECT_TRUE(isRunning(lpPid_)) << "the job is not ended";
  expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Endings, HangingSpooler, ::testing::Values(Ending::F2, Ending::Sigterm),
                         [](const ::testing::TestParamInfo<Ending>& tested) {
                           return nameOf(tested.param);
                         });

// The program on a pseudo-terminal whose other side the test reads only
// when it chooses: once it stops reading, the program's output fills the
// terminal and no write can go on.
class StalledTerminalSession : public ::testing::Test {
 protected:
  TempDir dir;
  int master_ = -1;
  int pid_ = 0;
  std::string output_;  // what the test read so far

  std::filesystem::path work() const { return dir.path() / "work"; }

  void TearDown() override {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) ::close(master_);
  }

  void start() {
    std::filesystem::create_directory(work());
    writeFile(work() / "KORVELIN.CFG", "EPSON\r\nAcme Tools\r\n");
    copyDescriptionFiles(work());
    // Long enough to scroll for minutes on a terminal that reads.
    std::string text;
    char line[64];
    for (int n = 1; n <= 200000; ++n) {
      std::snprintf(line, sizeof line, "line %06d of a long description\r\n", n);
      text += line;
    }
    writeFile(work() / "KNOW.REV", text);

    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(master_, 0);
    ASSERT_EQ(::grantpt(master_), 0);
    ASSERT_EQ(::unlockpt(master_), 0);
    const std::string slave = ::ptsname(master_);
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);

    // The program as a session of its own whose controlling terminal is
    // the pseudo-terminal, as a terminal emulator starts a shell.
    const std::string script = "cd " + shellQuoted(work().string()) + " && exec 2> ../stderr.txt " +
                               programWrapper() + shellQuoted(KORVELIN_BINARY);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, slave.c_str(), O_RDWR, 0);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, STDIN_FILENO, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    std::vector<std::string> environment;
    for (char** variable = environ; *variable != nullptr; ++variable) {
      const std::string_view entry(*variable);
      if (!entry.starts_with("TERM=") && !entry.starts_with("LANG=") && !entry.starts_with("LC_")) {
        environment.emplace_back(entry);
      }
    }
    environment.push_back("TERM=xterm-256color");
    environment.push_back("LANG=C.UTF-8");
    std::vector<char*> envp;
    for (std::string& variable : environment) envp.push_back(variable.data());
    envp.push_back(nullptr);
    char shell[] = "/bin/sh", dashC[] = "-c";
    std::string command = script;
    char* argv[] = {shell, dashC, command.data(), nullptr};
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, shell, &actions, &attributes, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ASSERT_EQ(spawned, 0);
    pid_ = pid;

    ASSERT_TRUE(readUntil("press any key")) << output_;
    termios now{};
    ASSERT_EQ(::tcgetattr(master_, &now), 0);
    EXPECT_EQ(now.c_lflag & ECHO, 0u) << "raw by now";
  }

  // Reads the program's output until it holds `text`.
  bool readUntil(std::string_view text, std::chrono::milliseconds timeout = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + timeout * timeScale();
    while (output_.find(text) == std::string::npos) {
      if (std::chrono::steady_clock::now() >= deadline) return false;
      pollfd fd{master_, POLLIN, 0};
      if (::poll(&fd, 1, 50) > 0) {
        char bytes[4096];
        const ssize_t count = ::read(master_, bytes, sizeof bytes);
        if (count > 0) output_.append(bytes, static_cast<std::size_t>(count));
      }
    }
    return true;
  }

  void type(std::string_view keys) {
    ASSERT_EQ(::write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
  }

  // The bytes the program has written so far (wchar of /proc/PID/io).
  std::string writtenCount() {
    const std::string io = readFile("/proc/" + std::to_string(pid_) + "/io");
    const std::size_t at = io.find("wchar: ");
    return at == std::string::npos ? std::string() : io.substr(at, io.find('\n', at) - at);
  }

  long long writtenBytes() {
    const std::string count = writtenCount();
    return count.empty() ? -1 : std::atoll(count.c_str() + std::strlen("wchar: "));
  }

  // Whether the program's output got stuck: it sleeps, and writes nothing
  // more for half a second (the bytes it wrote, from /proc/PID/io).
  bool outputStalls() {
    const std::string proc = "/proc/" + std::to_string(pid_);
    std::string before;
    int quietRounds = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s * timeScale();
    while (quietRounds < 10 && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(50ms);
      const std::string now = writtenCount();
      const std::string stat = readFile(proc + "/stat");
      const bool sleeping = stat.find(") S ") != std::string::npos;
      quietRounds = sleeping && now == before ? quietRounds + 1 : 0;
      before = now;
    }
    return quietRounds >= 10;
  }

  // The exit status once the program has ended within `timeout`.
  std::optional<int> awaitEnd(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout * timeScale();
    while (std::chrono::steady_clock::now() < deadline) {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = 0;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
      }
      std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
  }

  // The terminal has the modes it had before the program: a fresh
  // pseudo-terminal's.
  void expectModesAsBefore() {
    termios before{};
    const int fresh = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(fresh, 0);
    ASSERT_EQ(::unlockpt(fresh), 0);
    const int other = ::open(::ptsname(fresh), O_RDWR | O_NOCTTY);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::tcgetattr(other, &before), 0);
    ::close(other);
    ::close(fresh);

    termios after{};
    ASSERT_EQ(::tcgetattr(master_, &after), 0);
    EXPECT_EQ(after.c_iflag, before.c_iflag);
    EXPECT_EQ(after.c_oflag, before.c_oflag);
    EXPECT_EQ(after.c_cflag, before.c_cflag);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(std::memcmp(after.c_cc, before.c_cc, sizeof after.c_cc), 0);
  }

  // Changes the terminal's size, as a window dragged larger and smaller.
  void resize(unsigned short columns, unsigned short rows) {
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ASSERT_EQ(::ioctl(master_, TIOCSWINSZ, &size), 0);
  }

  // Nobody reads; size changes make the program draw its whole screen
  // again and again until the terminal takes no more. True once a size
  // change no longer gets a single byte out: the program is stuck in
  // the middle of a frame.
  bool fillTheTerminal() {
    int change = 0;
    const auto resizeOnce = [&] {
      ++change;
      resize(change % 2 == 0 ? 100 : 80, change % 2 == 0 ? 30 : 25);
    };
    const auto deadline = std::chrono::steady_clock::now() + 30s * timeScale();
    while (std::chrono::steady_clock::now() < deadline) {
      // A frame is about 1 KB; each change is drawn before the next comes.
      for (int quick = 0; quick < 20; ++quick) {
        resizeOnce();
        std::this_thread::sleep_for(15ms);
      }
      const long long before = writtenBytes();
      resizeOnce();
      std::this_thread::sleep_for(300ms);
      // The one byte is the signal's own, into the program's signal pipe.
      if (writtenBytes() - before <= 1) return true;
    }
    return false;
  }
};

class StalledTerminal : public StalledTerminalSession,
                        public ::testing::WithParamInterface<Ending> {};

TEST_P(StalledTerminal, TheProgramEndsWithoutWaitingForTheReader) {
  const Ending ending = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());

  type("x");
  ASSERT_TRUE(readUntil("Employee Name:")) << output_;
  type("Jane Doe\rClerk\r01-02-1990\r123-45-6789\rSales\rMax Boss\rRita Review\rDirector\rN\r");
  ASSERT_TRUE(readUntil("Data has been accepted.")) << output_;
  type("xy");
  ASSERT_TRUE(readUntil(" of a long description")) << output_;

  // From here on nobody reads.
  ASSERT_TRUE(outputStalls());
  ASSERT_FALSE(awaitEnd(0ms)) << "still running";
  if (ending == Ending::F2) {
    type("\x1bOQ");
  } else {
    ASSERT_EQ(::kill(pid_, SIGTERM), 0);
  }
  const std::optional<int> status = awaitEnd(5s);
  ASSERT_TRUE(status) << "the program ended";
  EXPECT_EQ(std::to_string(*status), statusOf(ending));
  EXPECT_EQ(readFile(dir.path() / "stderr.txt"), "");
  expectModesAsBefore();
}

INSTANTIATE_TEST_SUITE_P(Endings, StalledTerminal, ::testing::Values(Ending::F2, Ending::Sigterm),
                         [](const ::testing::TestParamInfo<Ending>& tested) {
                           return nameOf(tested.param);
                         });

// A signal that arrives while a redraw for a size change waits for a
// terminal that takes no more: the redraw is given up, and the wait for
// the next key that follows must not sleep on a signal already taken.
class SignalWithAFullTerminal : public StalledTerminalSession,
                                public ::testing::WithParamInterface<int> {};

TEST_P(SignalWithAFullTerminal, EndsTheProgramAtOnceAndKeepsTheAppraisal) {
  const int signal = GetParam();
  ASSERT_NO_FATAL_FAILURE(start());
  type("x");
  ASSERT_TRUE(readUntil("Employee Name:")) << output_;
  type("Jane Doe\r");
  ASSERT_TRUE(readUntil("(2) Title")) << output_;
  // The field was kept; the file is taken away to see it written again on
  // the way out.
  const std::filesystem::path saved = work() / "KORVELIN.SAV";
  const auto keptBy = std::chrono::steady_clock::now() + 5s * timeScale();
  const auto keepsTheField = [&] {
    return readFile(saved).find("field 1 \"Jane Doe\"") != std::string::npos;
  };
  while (!keepsTheField() && std::chrono::steady_clock::now() < keptBy) {
    std::this_thread::sleep_for(10ms);
  }
  ASSERT_TRUE(keepsTheField());
  std::filesystem::remove(saved);

  ASSERT_TRUE(fillTheTerminal()) << "the output got stuck";
  ASSERT_FALSE(awaitEnd(0ms)) << "still running";
  ASSERT_EQ(::kill(pid_, signal), 0);
  const std::optional<int> status = awaitEnd(1s);
  ASSERT_TRUE(status) << "the program ended within a second";
  EXPECT_EQ(*status, 128 + signal);
  EXPECT_EQ(readFile(dir.path() / "stderr.txt"), "");
  expectModesAsBefore();
  EXPECT_TRUE(keepsTheField()) << "kept on the way out:\n" << readFile(saved);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalWithAFullTerminal, ::testing::Values(SIGTERM, SIGHUP),
                         [](const ::testing::TestParamInfo<int>& tested) {
                           return std::string(sigabbrev_np(tested.param));
                         });

}  // namespace
}  // namespace korvelin::e2e
