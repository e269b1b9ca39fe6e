#include "console/terminal_backend.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <system_error>

#include "console/terminfo.h"
#include "console/window_size.h"

namespace korvelin {

namespace {

constexpr int kInput = STDIN_FILENO;
constexpr int kOutput = STDOUT_FILENO;

// How long the rest of a key sequence may take before a lone Esc is the
// Esc key. Terminals send a sequence in one piece; a person cannot type
// Esc and the next key this fast. Below 25 ms so that the Esc key takes
// effect within 25 ms, waking up and drawing the next screen included
// (the clock counts whole milliseconds, and poll wakes a little late).
constexpr Millis kEscapeWait = 20;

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
    enterRawMode();
    screenEntered_ = true;
    writeAll(enterSequence_);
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
}

void TerminalBackend::enterRawMode() {
  if (tcgetattr(kInput, &savedModes_) != 0) {
    throw std::system_error(errno, std::generic_category(), "reading the terminal modes");
  }
  modesSaved_ = true;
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

void TerminalBackend::restore() {
  if (screenEntered_) {
    screenEntered_ = false;
    writeAll(leaveSequence_);
  }
  if (modesSaved_) {
    modesSaved_ = false;
    tcsetattr(kInput, TCSADRAIN, &savedModes_);
  }
  signals_.uninstall();
}

bool TerminalBackend::writeAll(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t written = ::write(kOutput, bytes.data() + done, bytes.size() - done);
    if (written > 0) {
      done += static_cast<std::size_t>(written);
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && errno == EAGAIN) {
      pollfd out{kOutput, POLLOUT, 0};
      poll(&out, 1, -1);
    } else {
      terminalLost_ = true;
      return false;
    }
  }
  return true;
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
  caps_.lastCellScrolls = autoMargins_ && !eatsNewlineGlitch_ && rows_ == caps_.shownRows &&
                          columns_ == kScreenColumns;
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

void TerminalBackend::takeSignals() {
  bool resized = false;
  for (int signal : signals_.take()) {
    if (signal == SIGWINCH) {
      resized = true;
    } else if (terminatingSignal_ == 0) {
      terminatingSignal_ = signal;
    }
  }
  if (resized) updateSize();
}

void TerminalBackend::readBytes() {
  char bytes[512];
  const ssize_t count = ::read(kInput, bytes, sizeof bytes);
  if (count > 0) {
    pending_.append(bytes, static_cast<std::size_t>(count));
  } else if (count == 0 || (errno != EINTR && errno != EAGAIN)) {
    terminalLost_ = true;  // end of input or EIO: the terminal hung up
  }
}

void TerminalBackend::decodeBytes() {
  int refused = 0;
  std::vector<KeyText> decoded = takeKeys(pending_, keyTable_, codec_, &refused);
  const bool completedSome = !decoded.empty();
  for (KeyText& key : decoded) held_.push_back(std::move(key));
  if (pending_.empty()) {
    partialSince_.reset();
  } else if (!partialSince_ || completedSome) {
    // What is left began after the keys just completed: it gets its own
    // full wait, or a fast typist's next arrow key would split into Esc.
    partialSince_ = now();
  } else if (now() - *partialSince_ >= kEscapeWait) {
    for (KeyText& key : takeKeysAfterWait(pending_, keyTable_, codec_, &refused)) {
      held_.push_back(std::move(key));
    }
    partialSince_.reset();
  }
  // A character the screen cannot hold is refused aloud, never lost unheard.
  if (refused > 0) ringBell();
}

void TerminalBackend::readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) {
  for (;;) {
    const Millis start = now();
    int timeout = -1;  // no deadline and nothing half read: sleep until something happens
    const auto waitAtMost = [&](Millis until) {
      const int wait = static_cast<int>(std::clamp<Millis>(until - start, 0, 1 << 30));
      timeout = timeout < 0 ? wait : std::min(timeout, wait);
    };
    if (deadline) waitAtMost(*deadline);
    if (partialSince_) waitAtMost(*partialSince_ + kEscapeWait);

    pollfd fds[2] = {{kInput, POLLIN, 0}, {signals_.readEnd(), POLLIN, 0}};
    const int ready = poll(fds, 2, timeout);
    if (ready < 0 && errno != EINTR) {
      throw std::system_error(errno, std::generic_category(), "waiting for a key");
    }
    if (ready > 0) {
      if ((fds[1].revents & POLLIN) != 0) takeSignals();
      if ((fds[0].revents & (POLLIN | POLLHUP | POLLERR)) != 0) readBytes();
    }
    if (terminatingSignal_ != 0) throw TerminatedBySignal{terminatingSignal_};
    if (terminalLost_) throw TerminatedBySignal{SIGHUP};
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
