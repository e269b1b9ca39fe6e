#pragma once
// The real device under the console: a terminal on standard input and
// output, driven through terminfo and termios (not the curses screen layer,
// which resets attributes after every refresh and delays the Esc key).

#include <termios.h>

#include <deque>
#include <optional>
#include <string>

#include "console/backend.h"
#include "console/glyph_table.h"
#include "console/key_assembler.h"
#include "console/key_decoder.h"
#include "console/locale_codec.h"
#include "console/signal_pipe.h"
#include "console/terminal_output.h"
#include "console/terminal_renderer.h"

namespace korvelin {

class TerminalBackend : public Backend {
 public:
  // Takes the terminal over: raw unechoed keys (Ctrl-C, Ctrl-Z, Ctrl-Q are
  // keys), the alternate screen, keypad mode and handlers for the signals
  // that end the program, the job control signals and SIGWINCH, and for
  // the crash signals, which give the terminal back on their own. Started
  // in the background, it first waits stopped for the foreground. The Esc
  // wait comes from ESCDELAY. Throws std::runtime_error when standard
  // input or output is not a terminal or its type is unknown. Only one may
  // exist at a time: signal handlers are process-wide.
  TerminalBackend();
  // Gives the terminal back (restore()).
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  // Gives the terminal back as it was found: modes, attributes, cursor,
  // keypad, the shell's screen, signal handlers (the crash handlers too). Safe to call twice;
  // errors are ignored, since it runs on every way out. Never waits long for a terminal that
  // stopped reading.
  void restore();

  // Sends what changed since the last frame in one write. While the
  // terminal takes no more, waits for it in poll() with the keyboard and
  // the signals: F2 or a signal that ends the program gives the rest up
  // (and all later output), and the next wait ends the program.
  void present(const Screen& screen) override;
  // Blocks in poll() on the terminal and the signal pipe; wakes early only
  // to finish an incomplete key sequence (the Esc wait). Throws
  // TerminatedBySignal once a signal that ends the program arrived, or
  // (as SIGHUP) when the terminal is gone, without sleeping when that was
  // already known (a signal taken while output waited). A stop signal from outside
  // gives the terminal back and stops; on continuing the terminal is
  // taken again and the whole screen drawn anew.
  void readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) override;
  void awaitReady(std::span<pollfd> watched, std::optional<Millis> deadline,
                  std::deque<KeyText>& keys) override;
  // CLOCK_MONOTONIC in milliseconds.
  Millis now() override;
  // On the Linux console the bell takes the tone's pitch and length;
  // elsewhere the terminal bell stands in for it.
  void startTone(int frequency, Millis duration) override;
  void ringBell() override;
  // The local date.
  CalendarDate today() override;

 private:
  void readCapabilities();
  void enterRawMode();
  // The one place where the terminal is taken (modes, screen, keypad) and
  // the one place where all of that is undone: start and end, stop and
  // continue all go through these two, so whatever else is switched on at
  // the start (in enterSequence_) must be switched off here (in
  // leaveSequence_).
  void takeTerminal();
  void giveTerminalBack();
  void takeSignals();
  void actOnSignals();
  void stopAndContinue(int signal);
  void retakeAfterContinue();
  void readBytes();
  void decodeBytes();
  void updateSize();
  void wait(std::span<pollfd> watched, std::optional<Millis> deadline, std::deque<KeyText>& keys);
  // Whether a signal that ends the program was taken, or the terminal is
  // gone: from then on no wait may sleep.
  bool endRequested() const;
  // Throws TerminatedBySignal when endRequested().
  void endIfRequested() const;
  bool writeAll(const std::string& bytes);

  // What the terminal is told and told back, from terminfo and the locale.
  LocaleCodec codec_;
  TerminalCapabilities caps_;
  GlyphTable glyphs_;
  KeyTable keyTable_;
  std::string enterSequence_;  // smcup, smkx (and enacs)
  std::string leaveSequence_;  // cursor style reset, sgr0, cnorm, rmkx, rmcup
  std::string bell_;
  bool autoMargins_ = false;
  bool eatsNewlineGlitch_ = false;
  bool linuxConsole_ = false;

  // What was changed, to be undone by restore().
  termios savedModes_{};
  bool modesSaved_ = false;
  bool screenEntered_ = false;
  SignalPipe signals_;
  TerminalOutput output_;

  // The screen.
  TerminalView view_;
  std::optional<Screen> lastScreen_;
  int rows_ = 0;
  int columns_ = 0;
  bool tooSmall_ = false;
  bool terminalLost_ = false;
  // F2 or a signal came while the terminal took no output: nothing more is
  // written but the restoring.
  bool outputGivenUp_ = false;

  // The keyboard.
  KeyAssembler keys_{{}, codec_, kDefaultEscapeWait};  // after codec_
  std::deque<KeyText> held_;                           // decoded, not yet delivered
  Millis inputEmptyAt_ = 0;  // when the keyboard was last seen with nothing waiting

  // Signals seen and not yet acted on.
  int terminatingSignal_ = 0;
  int stopSignal_ = 0;
  bool continued_ = false;
  bool resized_ = false;
};

}  // namespace korvelin
