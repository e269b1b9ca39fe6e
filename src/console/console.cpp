/*
 * Keeps the 80 x 25 screen model, its cursor and colours, and draws into it by the fit rule, ten
 * control codes, a deferred wrap and scrolling of rows 1-24; the cursor reaches row 25 only
 * through moveCursor, and there a line end never scrolls. Keys reach the queue only through
 * queueKeys, which turns F2 into the quit flag and throws QuitRequested, so each wait method
 * checks the flag first. The backend sees the model only through present(), called before a
 * blocking wait or, during output that never waits, at most once per kPresentInterval. toneEndsAt_
 * makes each tone or bell wait for the one before it.
 */
#include "console/console.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "console/integer_text.h"

namespace korvelin {

namespace {

// One tick rounds to 55 ms (1000 / 18.2 is 54.95), and 18.2 ticks make 1000 ms.
constexpr double kTicksPerSecond = 18.2;

// While long output runs without a wait (a description file scrolling by),
// the screen is still shown at this pace, so the user sees it move.
constexpr Millis kPresentInterval = 20;

// Bell, tab, line feed, vertical tab, form feed, carriage return and the four cursor moves 28-31;
// every other byte, 0 and 27 included, is drawn as a glyph.
bool isControl(std::uint8_t code) {
  switch (code) {
    case 7:
    case 9:
    case 10:
    case 11:
    case 12:
    case 13:
    case 28:
    case 29:
    case 30:
    case 31:
      return true;
    default:
      return false;
  }
}

}  // namespace

// 2 ticks: 2000 / 18.2 = 109.89, rounded to 110 ms.
Millis ticksToMillis(double ticks) {
  return static_cast<Millis>(std::llround(ticks * 1000.0 / kTicksPerSecond));
}

Console::Console(Backend& backend) : backend_(backend) {}

// Uses the current colours, so clearing after setColor paints the whole text area in the new
// background.
void Console::clearScreen() {
  for (int row = 1; row <= kTextAreaLastRow; ++row) blankRow(row);
  screen_.cursor.row = 1;
  screen_.cursor.column = 1;
}

void Console::moveCursor(int row, int column) {
  // Refuses the past-right-edge column: only writing can leave the cursor there.
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns) {
    throw std::out_of_range("moveCursor(" + std::to_string(row) + ", " + std::to_string(column) +
                            ") is off the screen");
  }
  screen_.cursor.row = row;
  screen_.cursor.column = column;
}

void Console::moveCursor(int row, int column, bool visible) {
  moveCursor(row, column);
  screen_.cursor.visible = visible;
}

void Console::moveCursor(int row, int column, bool visible, int shapeStart, int shapeStop) {
  // Both checks run before any field changes, so a refused call leaves the cursor as it was.
  if (shapeStart < 0 || shapeStart > 31 || shapeStop < 0 || shapeStop > 31) {
    throw std::out_of_range("moveCursor: cursor shape outside scan lines 0-31");
  }
  moveCursor(row, column, visible);
  screen_.cursor.shapeStart = shapeStart;
  screen_.cursor.shapeStop = shapeStop;
}

void Console::setCursorVisible(bool visible) { screen_.cursor.visible = visible; }

void Console::setColor(int foreground, int background) {
  if (foreground < 0 || foreground > 31 || background < 0 || background > 15) {
    throw std::out_of_range("setColor(" + std::to_string(foreground) + ", " +
                            std::to_string(background) + ") is not a colour pair");
  }
  foreground_ = foreground;
  background_ = background;
}

void Console::write(std::string_view text) {
  // Counts bytes, control codes included, since each byte goes through putCode.
  const auto length = static_cast<long>(text.size());
  const int column = screen_.cursor.column;
  // Fit rule: a text that does not fit in the rest of the row starts on the next.
  if (column > 1 && length > kPastRightEdge - column) lineEnd();
  for (char c : text) putCode(static_cast<std::uint8_t>(c));
}

void Console::write(std::int16_t value) { write(integerText(value)); }

void Console::writeLine(std::string_view text) {
  write(text);
  lineEnd();
}

void Console::writeLine(std::int16_t value) { writeLine(integerText(value)); }

// Skips the fit rule: the bytes go straight to putCode.
void Console::writeContinued(std::string_view text) {
  for (char c : text) putCode(static_cast<std::uint8_t>(c));
}

void Console::putCode(std::uint8_t code) {
  if (isControl(code)) {
    controlCode(code);
  } else {
    putPrintable(code);
  }
}

void Console::putPrintable(std::uint8_t code) {
  // The wrap is deferred: after the last column the cursor waits past the edge and moves on only
  // when another glyph comes, so a text that ends exactly at the edge of row 24 does not scroll
  // early.
  if (screen_.cursor.column == kPastRightEdge) lineEnd();
  Cell& cell = screen_.at(screen_.cursor.row, screen_.cursor.column);
  cell.code = code;
  cell.foreground = static_cast<std::uint8_t>(foreground_);
  cell.background = static_cast<std::uint8_t>(background_);
  ++screen_.cursor.column;
}

void Console::controlCode(std::uint8_t code) {
  CursorState& cursor = screen_.cursor;
  switch (code) {
    case 7:
      beep();
      break;
    case 9:
      // Writes at least one space, then pads to the next column 1, 9, 17 and so on: from column 3
      // it writes six spaces and stops at 9.
      do {
        putPrintable(' ');
      } while ((cursor.column - 1) % 8 != 0);
      break;
    case 10:
    // CR and LF each make a full line end, so a CR LF pair moves down two rows.
    case 13:
      lineEnd();
      break;
    case 11:
      // Homes the cursor without clearing anything.
      cursor.row = 1;
      cursor.column = 1;
      break;
    case 12:
      clearScreen();
      break;
    case 28:  // right
      // Wraps to the next row but never scrolls: at the end of row 24, or on row 25, it stays
      // where it is.
      if (cursor.column < kScreenColumns) {
        ++cursor.column;
      } else if (cursor.row < kTextAreaLastRow) {
        ++cursor.row;
        cursor.column = 1;
      }
      break;
    case 29:  // left
      // From past the edge, left lands on the last column of the same row and so undoes the
      // deferred wrap.
      if (cursor.column == kPastRightEdge) {
        cursor.column = kScreenColumns;
      } else if (cursor.column > 1) {
        --cursor.column;
      } else if (cursor.row > 1) {
        --cursor.row;
        cursor.column = kScreenColumns;
      }
      break;
    case 30:  // up
      if (cursor.row > 1) --cursor.row;
      break;
    case 31:  // down
      if (cursor.row < kTextAreaLastRow) ++cursor.row;
      break;
    default:
      break;
  }
}

void Console::lineEnd() {
  CursorState& cursor = screen_.cursor;
  cursor.column = 1;
  // On row 25 only the column goes back to 1.
  if (cursor.row < kTextAreaLastRow) {
    ++cursor.row;
  } else if (cursor.row == kTextAreaLastRow) {
    scrollTextArea();
  }
  // Row 25 lies outside the text area: a line end there never scrolls.
}

void Console::scrollTextArea() {
  for (int row = 1; row < kTextAreaLastRow; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      screen_.at(row, column) = screen_.at(row + 1, column);
    }
  }
  blankRow(kTextAreaLastRow);
}

void Console::blankRow(int row) {
  // The new rows take the current colours, not those of the rows they replace.
  const Cell blank{' ', static_cast<std::uint8_t>(foreground_),
                   static_cast<std::uint8_t>(background_)};
  for (int column = 1; column <= kScreenColumns; ++column) screen_.at(row, column) = blank;
}

int Console::cursorRow() const {
  const CursorState& cursor = screen_.cursor;
  // A deferred wrap on row 12 reports (13, 1); on row 24 the wrap would scroll, so the row stays
  // 24.
  if (cursor.column == kPastRightEdge && cursor.row < kTextAreaLastRow) return cursor.row + 1;
  return cursor.row;
}

int Console::cursorColumn() const {
  return screen_.cursor.column == kPastRightEdge ? 1 : screen_.cursor.column;
}

void Console::takeKeys(std::optional<Millis> deadline) {
  std::deque<KeyText> arrived;
  backend_.readKeys(deadline, arrived);
  queueKeys(arrived);
}

void Console::queueKeys(std::deque<KeyText>& arrived) {
  // Every arrived key is queued before the throw, so keys typed along with F2 stay in the queue,
  // and the flag stays set, so each later wait throws again. Empty texts are dropped because the
  // empty text means "no key" to callers.
  for (KeyText& key : arrived) {
    if (key == extendedKey(scan::F2)) {
      quitRequested_ = true;
    } else if (!key.empty()) {
      keys_.push_back(std::move(key));
    }
  }
  if (quitRequested_) throw QuitRequested{};
}

void Console::waitUntilReady(std::span<pollfd> watched, std::optional<Millis> timeout) {
  if (quitRequested_) throw QuitRequested{};
  present();
  std::optional<Millis> deadline;
  // The deadline is fixed once, so the repeated returns of awaitReady caused by keys do not
  // lengthen the wait.
  if (timeout) deadline = backend_.now() + *timeout;
  for (;;) {
    std::deque<KeyText> arrived;
    backend_.awaitReady(watched, deadline, arrived);
    queueKeys(arrived);
    for (const pollfd& fd : watched) {
      if (fd.revents != 0) return;
    }
    if (deadline && backend_.now() >= *deadline) return;
  }
}

void Console::present() {
  backend_.present(screen_);
  lastPresentAt_ = backend_.now();
}

void Console::presentIfDue() {
  // During long output this shows the screen about once every 20 ms, whatever the number of writes
  // in between.
  if (backend_.now() - lastPresentAt_ >= kPresentInterval) present();
}

KeyText Console::pollKey() {
  if (quitRequested_) throw QuitRequested{};
  presentIfDue();
  takeKeys(backend_.now());
  if (keys_.empty()) return {};
  KeyText key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

KeyText Console::waitKey() {
  if (quitRequested_) throw QuitRequested{};
  // Presents only when it will really block.
  if (keys_.empty()) present();
  while (keys_.empty()) takeKeys(std::nullopt);
  KeyText key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

KeyText Console::waitKeyUntil(Millis deadline) {
  if (quitRequested_) throw QuitRequested{};
  if (keys_.empty()) {
    present();
    // Once at least, so that a deadline already past still takes the keys
    // that have arrived.
    takeKeys(deadline);
  }
  while (keys_.empty() && backend_.now() < deadline) takeKeys(deadline);
  if (keys_.empty()) return {};
  KeyText key = std::move(keys_.front());
  keys_.pop_front();
  return key;
}

void Console::checkForKeys() {
  if (quitRequested_) throw QuitRequested{};
  presentIfDue();
  takeKeys(backend_.now());
}

void Console::waitUntil(Millis deadline) {
  if (quitRequested_) throw QuitRequested{};
  // Arriving keys are queued but do not end this wait; only the clock does, unlike pauseSeconds.
  if (backend_.now() < deadline) present();
  while (backend_.now() < deadline) takeKeys(deadline);
}

void Console::playTone(int frequency, float ticks) {
  // toneEndsAt_ starts at 0, so the first tone never waits.
  waitUntil(toneEndsAt_);
  const Millis duration = ticksToMillis(ticks);
  // The user hears the tone with what was drawn before it on screen.
  present();
  backend_.startTone(frequency, duration);
  toneEndsAt_ = backend_.now() + duration;
}

void Console::beep() {
  waitUntil(toneEndsAt_);
  present();
  backend_.ringBell();
}

void Console::pauseSeconds(int seconds) {
  if (quitRequested_) throw QuitRequested{};
  // Eighteen ticks a second plus one for each five seconds, rounded: 5 s is 91 ticks, which is
  // exactly 5000 ms.
  const double ticks = 18.0 * seconds + std::nearbyint(seconds / 5.0);
  const Millis deadline = backend_.now() + ticksToMillis(ticks);
  // A key already waiting ends the pause at once, before the screen is even shown.
  if (!keys_.empty()) return;
  present();
  while (keys_.empty() && backend_.now() < deadline) takeKeys(deadline);
}

std::string Console::todayDate() {
  const CalendarDate date = backend_.today();
  char text[32];
  // Month first, then day, then year.
  std::snprintf(text, sizeof text, "%02d-%02d-%04d", date.month, date.day, date.year);
  return text;
}

}  // namespace korvelin
