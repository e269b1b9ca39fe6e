#pragma once
// The text console: every screen of the program is drawn through these
// operations, which act on an exact 80 x 25 model by fixed rules. The backend
// only shows the model and delivers keys; it never decides what is on screen.

#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/key.h"
#include "console/palette.h"
#include "console/screen.h"

namespace korvelin {

// Thrown by every wait (waitKey, pollKey, pauses, tones) once F2 was pressed.
// The session driver catches it and ends the program. Not a std::exception,
// so no handler for ordinary failures can swallow it.
struct QuitRequested {};

class Console {
 public:
  // Keeps a reference to `backend`, which must outlive the console.
  explicit Console(Backend& backend);

  // Blanks rows 1-24 in the current colours; cursor to (1, 1). Row 25 stays.
  void clearScreen();

  // Puts the cursor at (row, column): rows 1-25, columns 1-80; anything else
  // is a program error (std::out_of_range). Visibility and shape optional.
  void moveCursor(int row, int column);
  void moveCursor(int row, int column, bool visible);
  void moveCursor(int row, int column, bool visible, int shapeStart, int shapeStop);
  void setCursorVisible(bool visible);

  // Foreground 0-31 (16-31 blink), background 0-15 (8-15 show as 0-7).
  void setColor(int foreground, int background);
  // A pair of the palette (console/palette.h).
  void setColor(ColorPair colors) { setColor(colors.foreground, colors.background); }
  int foreground() const { return foreground_; }
  int background() const { return background_; }

  // Writes at the cursor by the fit rule, wrapping and scrolling rows 1-24;
  // ten control codes act instead of showing a glyph.
  void write(std::string_view text);
  // The integer text form: "-" or " ", the digits, one space.
  void write(std::int16_t value);
  void writeLine(std::string_view text);
  void writeLine(std::int16_t value);
  // Goes on with a text that an earlier write began, as if the two had been
  // one write: the fit rule is not applied again. Lets a text of any length
  // be written in pieces.
  void writeContinued(std::string_view text);

  // The oldest waiting key, or the empty text; never waits. F2 never comes
  // back from here: it sets the quit flag and QuitRequested is thrown.
  KeyText pollKey();
  // Waits (blocking, no busy loop) until a key arrives and returns it.
  KeyText waitKey();
  // Waits (blocking, no busy loop) until a key arrives or `deadline` on the
  // clock of now() has passed: the key, or the empty text.
  KeyText waitKeyUntil(Millis deadline);
  // The backend's monotonic clock, in milliseconds.
  Millis now() { return backend_.now(); }
  // Moves the keys that have arrived into the queue without waiting and
  // without taking any, and shows the screen when it is due. Long output
  // that reads no key calls it now and then, so that F2 (QuitRequested) and
  // signals still act while it runs.
  void checkForKeys();
  // Waits until one of `watched` is ready (its revents set), or `timeout`
  // milliseconds have passed, showing the screen first. Keys that arrive
  // meanwhile wait for later; F2 (QuitRequested) and signals end the wait
  // as they end every other. The wait for a child process or a pipe.
  void waitUntilReady(std::span<pollfd> watched, std::optional<Millis> timeout = std::nullopt);

  // Waits for an earlier tone to finish, then starts this one and returns.
  void playTone(int frequency, float ticks);
  // Waits for a tone still sounding, then rings the bell.
  void beep();
  // Waits n seconds in whole ticks, or until a key arrives (not consumed).
  void pauseSeconds(int seconds);

  // "MM-DD-YYYY".
  std::string todayDate();

  bool quitRequested() const { return quitRequested_; }
  // Where the next character goes: past the right edge counts as the next
  // row (row 24 stays 24), column 1.
  int cursorRow() const;
  int cursorColumn() const;

  const Screen& screen() const { return screen_; }

  // Hands the model to the backend now; the program is about to end or to
  // leave the terminal.
  void present();

 private:
  void putCode(std::uint8_t code);
  void putPrintable(std::uint8_t code);
  void controlCode(std::uint8_t code);
  void lineEnd();
  void scrollTextArea();
  void blankRow(int row);
  void takeKeys(std::optional<Millis> deadline);
  void queueKeys(std::deque<KeyText>& arrived);
  void waitUntil(Millis deadline);
  void presentIfDue();

  Backend& backend_;
  Screen screen_;
  int foreground_ = 7;
  int background_ = 0;
  std::deque<KeyText> keys_;
  bool quitRequested_ = false;
  Millis toneEndsAt_ = 0;
  Millis lastPresentAt_ = 0;
};

// How long a tone of `ticks` clock ticks (18.2 a second) lasts.
Millis ticksToMillis(double ticks);

}  // namespace korvelin
