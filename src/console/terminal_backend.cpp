#include "console/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

#include "console/bracketed_paste.h"
#include "console/crash_restore.h"
#include "console/job_control.h"
#include "console/terminfo.h"
#include "console/window_size.h"

namespace korvelin {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// How long giving the terminal back may wait for a terminal that takes no
// output: long enough for a slow link, short enough that a terminal that
// stopped reading does not keep the program from ending.
constexpr Millis kRestoreBudget = 500;

// At most this many descriptors are waited for besides the keyboard and
// the signal pipe.
constexpr std::size_t kMaxWatched = 6;

// Shown instead of the screen while the window is too small for it.
std::string sizeNotice(const TerminalCapabilities& caps, int rows, int columns) {
  std::string notice = caps.resetAttributes + caps.clearScreen + caps.hideCursor;
  const std::vector<std::string> lines = sizeNoticeLines(rows, columns);
  for (std::size_t i = 0; i < lines.size(); ++i) notice += (i > 0 ? "\r\n" : "") + lines[i];
  return notice;
}

}  // namespace

TerminalBackend::TerminalBackend() {
  if (isatty(kInput) == 0 || isatty(kOutput) == 0) {
    throw std::runtime_error("standard input and output must be a terminal");
  }
  loadTerminfo(kOutput);
  readCapabilities();
  if (caps_.cursorAddress.empty()) {
    throw std::runtime_error("the terminal cannot place its cursor (no cup capability)");
  }
  try {
    signals_.install();
    installCrashRestore();
    // Started in the background (`korvelin &`): wait to be brought to the
    // foreground, as the terminal's own SIGTTOU would make it.
    waitForForeground(signals_, kInput);
    takeTerminal();
    updateSize();
  } catch (...) {
    restore();
    throw;
  }
}

TerminalBackend::~TerminalBackend() { restore(); }

void TerminalBackend::readCapabilities() {
  caps_.clearScreen = stringCapability("clear");
  caps_.cursorAddress = stringCapability("cup");
  caps_.columnAddress = stringCapability("hpa");
  caps_.carriageReturn = stringCapability("cr");
  caps_.cursorLeft = stringCapability("cub1");
  caps_.cursorDown = stringCapability("cud1");
  caps_.eraseCharacters = stringCapability("ech");
  caps_.clearToLineEnd = stringCapability("el");
  caps_.insertCharacters = stringCapability("ich");
  caps_.insertCharacter = stringCapability("ich1");
  caps_.deleteCharacters = stringCapability("dch");
  caps_.deleteCharacter = stringCapability("dch1");
  caps_.resetAttributes = stringCapability("sgr0");
  caps_.setForeground = stringCapability("setaf");
  caps_.setBackground = stringCapability("setab");
  caps_.bold = stringCapability("bold");
  caps_.blink = stringCapability("blink");
  caps_.reverse = stringCapability("rev");
  if (caps_.reverse.empty()) caps_.reverse = stringCapability("smso");
  caps_.hideCursor = stringCapability("civis");
  caps_.showCursor = stringCapability("cnorm");
  caps_.veryVisibleCursor = stringCapability("cvvis");
  caps_.cursorStyle = stringCapability("Ss");
  caps_.alternateCharsetOn = stringCapability("smacs");
  caps_.alternateCharsetOff = stringCapability("rmacs");
  caps_.colours = numberCapability("colors");
  caps_.backColourErase = flagCapability("bce");
  autoMargins_ = flagCapability("am");
  eatsNewlineGlitch_ = flagCapability("xenl");

  const char* term = std::getenv("TERM");
  linuxConsole_ = term != nullptr && std::string_view(term).starts_with("linux");

  const bool utf8 = codec_.isUtf8();
  glyphs_ = codec_.glyphs(stringCapability("acsc"));
  keyTable_ = buildKeyTable([](const char* name) { return stringCapability(name); });
  keys_ = KeyAssembler(keyTable_, codec_, escapeWaitFrom(std::getenv("ESCDELAY")));
  bell_ = stringCapability("bel");
  if (bell_.empty()) bell_ = std::string(1, '\a');

  enterSequence_ = stringCapability("smcup") + stringCapability("smkx");
  if (!utf8) enterSequence_ += stringCapability("enacs");

  // Back to the terminal's own cursor style, attributes and cursor.
  std::string cursorStyleReset = stringCapability("Se");
  if (cursorStyleReset.empty()) cursorStyleReset = formatCapability(caps_.cursorStyle, 0);
  leaveSequence_ = cursorStyleReset + caps_.resetAttributes + caps_.showCursor;
  if (linuxConsole_) leaveSequence_ += "\x1b[10]\x1b[11]";  // default bell pitch and length
  const std::string leaveAlternateScreen = stringCapability("rmcup");
  // Without an alternate screen the program's last screen would stay.
  if (leaveAlternateScreen.empty()) leaveSequence_ += caps_.clearScreen;
  leaveSequence_ += stringCapability("rmkx") + leaveAlternateScreen;

  // While the program runs a paste arrives marked, as text and never as keys.
  const BracketedPaste paste = bracketedPasteFor(
      term != nullptr ? term : "", [](const char* name) { return stringCapability(name); });
  enterSequence_ += paste.enable;
  leaveSequence_.insert(0, paste.disable);
  keys_.takePastes(paste);
}

void TerminalBackend::enterRawMode() {
  // Modes still saved were never given back (a SIGSTOP cannot be caught):
  // the terminal holds ours, or the shell's after it took the terminal.
  if (!modesSaved_) {
    if (tcgetattr(kInput, &savedModes_) != 0) {
      throw std::system_error(errno, std::generic_category(), "reading the terminal modes");
    }
    modesSaved_ = true;
  }
  termios raw = savedModes_;
  // Keys arrive one by one, unechoed; Ctrl-C, Ctrl-Z, Ctrl-Q and Ctrl-S
  // are keys, not signals or flow control; output goes out untranslated.
  raw.c_iflag &= ~static_cast<tcflag_t>(BRKINT | ICRNL | INLCR | IGNCR | INPCK | ISTRIP | IXON);
  raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
  raw.c_cflag |= CS8;
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | IEXTEN | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  if (tcsetattr(kInput, TCSANOW, &raw) != 0) {
    throw std::system_error(errno, std::generic_category(), "setting the terminal modes");
  }
}

void TerminalBackend::takeTerminal() {
  if (output_.fd() < 0) output_.attach(kOutput);
  enterRawMode();
  // A crash from here on gives the terminal back by itself (see crash_restore.h).
  armCrashRestore(output_.fd(), kInput, leaveSequence_, savedModes_);
  screenEntered_ = true;
  writeAll(enterSequence_);
}

void TerminalBackend::giveTerminalBack() {
  disarmCrashRestore();
  // What the terminal did not take of the last frame is left out: the
  // shell's screen replaces it anyway.
  output_.drop();
  if (screenEntered_) {
    screenEntered_ = false;
    output_.sendWithin(leaveSequence_, kRestoreBudget);
  }
  if (modesSaved_) {
    modesSaved_ = false;
    // Not TCSADRAIN, which waits for a reader that may never read again;
    // what was written is already translated under the modes of its time.
    tcsetattr(kInput, TCSANOW, &savedModes_);
  }
  output_.detach();
}

void TerminalBackend::restore() {
  giveTerminalBack();
  uninstallCrashRestore();
  signals_.uninstall();
}

bool TerminalBackend::writeAll(const std::string& bytes) {
  if (outputGivenUp_ || terminalLost_) return false;
  if (!output_.send(bytes)) {
    terminalLost_ = true;
    return false;
  }
  // The terminal takes no more for now: wait for it, for the keyboard and
  // for the signals, so that F2 and a request to end still act.
  while (output_.pending()) {
    // Checked before every sleep: a signal taken earlier has left the pipe
    // and would not wake this poll.
    const bool quitKeyHeld =
        std::find(held_.begin(), held_.end(), extendedKey(scan::F2)) != held_.end();
    if (endRequested() || quitKeyHeld) {
      // The program ends at its next wait; it does not wait for the reader.
      outputGivenUp_ = true;
      output_.drop();
      return false;
    }
    pollfd fds[3] = {
        {output_.fd(), POLLOUT, 0}, {kInput, POLLIN, 0}, {signals_.readEnd(), POLLIN, 0}};
    if (poll(fds, 3, -1) < 0 && errno != EINTR) {
      terminalLost_ = true;
      return false;
    }
    if ((fds[2].revents & POLLIN) != 0) takeSignals();
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      readBytes();
      decodeBytes();
    } else {
      inputEmptyAt_ = now();
    }
    if (!output_.flush()) {
      terminalLost_ = true;
      return false;
    }
  }
  return true;
}

bool TerminalBackend::endRequested() const { return terminatingSignal_ != 0 || terminalLost_; }

void TerminalBackend::endIfRequested() const {
  if (terminatingSignal_ != 0) throw TerminatedBySignal{terminatingSignal_};
  if (terminalLost_) throw TerminatedBySignal{SIGHUP};
}

void TerminalBackend::updateSize() {
  winsize size{};
  if (ioctl(kOutput, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    rows_ = size.ws_row;
    columns_ = size.ws_col;
  } else {
    rows_ = std::max(numberCapability("lines"), 0);
    columns_ = std::max(numberCapability("cols"), 0);
  }
  tooSmall_ = windowTooSmall(rows_, columns_);
  caps_.shownRows = shownScreenRows(rows_);
  caps_.wrapsAfterLastColumn = autoMargins_ && columns_ == kScreenColumns;
  caps_.lastCellScrolls =
      autoMargins_ && !eatsNewlineGlitch_ && rows_ == caps_.shownRows && columns_ == kScreenColumns;
  // A resized terminal may have moved or dropped what it showed.
  view_ = TerminalView{};
  if (tooSmall_) {
    writeAll(sizeNotice(caps_, rows_, columns_));
  } else if (lastScreen_) {
    present(*lastScreen_);
  }
}

void TerminalBackend::present(const Screen& screen) {
  lastScreen_ = screen;
  if (!screenEntered_ || tooSmall_) return;
  writeAll(renderFrame(view_, screen, caps_, glyphs_));
}

// Only notes what arrived: acting on it may write to the terminal, which
// is not possible in the middle of a write.
void TerminalBackend::takeSignals() {
  for (int signal : signals_.take()) {
    if (signal == SIGWINCH) {
      resized_ = true;
    } else if (signal == SIGCONT) {
      continued_ = true;
    } else if (isStopSignal(signal)) {
      if (stopSignal_ == 0) stopSignal_ = signal;
    } else if (terminatingSignal_ == 0) {
      terminatingSignal_ = signal;
    }
  }
}

void TerminalBackend::actOnSignals() {
  while (stopSignal_ != 0 && terminatingSignal_ == 0 && !terminalLost_) {
    stopAndContinue(std::exchange(stopSignal_, 0));
    // The continue that woke the program is in the pipe by now; the
    // screen was just drawn anew for it.
    takeSignals();
    continued_ = false;
    resized_ = false;
  }
  if (continued_ && terminatingSignal_ == 0 && !terminalLost_) {
    // Continued after a stop that could not be caught (SIGSTOP): the
    // shell may have set its own modes and drawn over the screen.
    continued_ = false;
    resized_ = false;
    waitForForeground(signals_, kInput);
    retakeAfterContinue();
  }
  if (resized_) {
    resized_ = false;
    updateSize();
  }
}

void TerminalBackend::stopAndContinue(int signal) {
  // From the background the terminal cannot be given back (trying would
  // stop the process anyway); it belongs to the shell then.
  if (inForeground(kInput)) giveTerminalBack();
  signals_.stopProcess(signal);
  waitForForeground(signals_, kInput);
  retakeAfterContinue();
}

void TerminalBackend::retakeAfterContinue() {
  try {
    takeTerminal();
  } catch (const std::exception&) {
    terminalLost_ = true;  // the terminal went away while the program was stopped
    return;
  }
  updateSize();  // a fresh view: the whole screen is drawn
}

void TerminalBackend::readBytes() {
  char bytes[512];
  const ssize_t count = ::read(kInput, bytes, sizeof bytes);
  if (count > 0) {
    // They came after the keyboard was last seen empty, perhaps long before
    // this read: the program may have been busy (drawing the screen that an
    // Esc led to) while they waited.
    keys_.add(std::string_view(bytes, static_cast<std::size_t>(count)), inputEmptyAt_);
    inputEmptyAt_ = now();
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    terminalLost_ = true;  // end of input or EIO: the terminal hung up
  }
}

void TerminalBackend::decodeBytes() {
  // A character the screen cannot hold is refused aloud, never lost unheard.
  if (keys_.take(now(), held_) > 0) ringBell();
}

void TerminalBackend::readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) {
  wait({}, deadline, keys);
}

void TerminalBackend::awaitReady(std::span<pollfd> watched, std::optional<Millis> deadline,
                                 std::deque<KeyText>& keys) {
  wait(watched, deadline, keys);
}

void TerminalBackend::wait(std::span<pollfd> watched, std::optional<Millis> deadline,
                           std::deque<KeyText>& keys) {
  if (watched.size() > kMaxWatched) throw std::invalid_argument("too many descriptors to wait for");
  for (;;) {
    // Before every sleep: a signal taken meanwhile (while output waited for
    // the terminal, say) has left the pipe and would not wake the poll.
    endIfRequested();
    const Millis start = now();
    int timeout = -1;  // no deadline and nothing half read: sleep until something happens
    const auto waitAtMost = [&](Millis until) {
      const int wait = static_cast<int>(std::clamp<Millis>(until - start, 0, 1 << 30));
      timeout = timeout < 0 ? wait : std::min(timeout, wait);
    };
    if (deadline) waitAtMost(*deadline);
    if (const std::optional<Millis> wake = keys_.wakeAt()) waitAtMost(*wake);

    std::array<pollfd, 2 + kMaxWatched> fds{};
    fds[0] = {kInput, POLLIN, 0};
    fds[1] = {signals_.readEnd(), POLLIN, 0};
    for (std::size_t i = 0; i < watched.size(); ++i)
      fds[2 + i] = {watched[i].fd, watched[i].events, 0};
    const int ready = poll(fds.data(), 2 + watched.size(), timeout);
    if (ready < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waiting for a key");
    }
    bool watchedReady = false;
    for (std::size_t i = 0; i < watched.size(); ++i) {
      watched[i].revents = ready > 0 ? fds[2 + i].revents : 0;
      watchedReady = watchedReady || watched[i].revents != 0;
    }
    if (ready > 0) {
      if ((fds[1].revents & POLLIN) != 0) takeSignals();
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) readBytes();
    }
    if (ready == 0 || (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) == 0)) {
      inputEmptyAt_ = now();
    }
    endIfRequested();
    actOnSignals();
    // Redrawing for a size change or a continue may have taken a signal.
    endIfRequested();
    decodeBytes();

    // Keys typed at the too-small notice would act on a screen the user
    // cannot see: they are dropped, except F2.
    if (tooSmall_) {
      std::erase_if(held_, [](const KeyText& key) { return key != extendedKey(scan::F2); });
    }
    if (!held_.empty()) {
      for (KeyText& key : held_) keys.push_back(std::move(key));
      held_.clear();
      return;
    }
    if (watchedReady) return;
    if (deadline && now() >= *deadline) return;
  }
}

Millis TerminalBackend::now() {
  timespec time{};
  clock_gettime(CLOCK_MONOTONIC, &time);
  return static_cast<Millis>(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

void TerminalBackend::startTone(int frequency, Millis duration) {
  if (frequency <= 0 || duration <= 0) return;
  std::string bytes;
  if (linuxConsole_) {
    // The console keeps the pitch (Hz) and length (ms, at most 2000).
    bytes = "\x1b[10;" + std::to_string(std::min(frequency, 32767)) + "]\x1b[11;" +
            std::to_string(std::min<Millis>(duration, 2000)) + "]";
  }
  writeAll(bytes + bell_);
}

void TerminalBackend::ringBell() {
  // On the Linux console a tone may have left its pitch on the bell.
  writeAll((linuxConsole_ ? std::string("\x1b[10]\x1b[11]") : std::string()) + bell_);
}

CalendarDate TerminalBackend::today() {
  const time_t seconds = time(nullptr);
  tm local{};
  localtime_r(&seconds, &local);
  return CalendarDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

}  // namespace korvelin
