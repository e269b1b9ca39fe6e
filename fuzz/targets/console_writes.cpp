// Console writes: any run of cursor moves, colour changes and writes of any
// bytes keeps the cursor on the screen, leaves row 25 alone unless the
// cursor was put there, paints only in colours that were asked for, and
// never fails.

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <exception>
#include <string>

#include "console/console.h"
#include "support/scripted_backend.h"
#include "targets/targets.h"

namespace korvelin::fuzz {

namespace {

enum class Operation : std::uint8_t {
  MoveCursor,
  SetColor,
  Write,
  WriteLine,
  WriteNumber,
  WriteNumberLine,
};
constexpr int kOperationCount = 6;

// One bit per colour pair a cell can hold: foreground 0-31, background 0-15.
using ColourPairs = std::bitset<32 * 16>;
std::size_t pairIndex(int foreground, int background) {
  return static_cast<std::size_t>(foreground * 16 + background);
}

// The model cannot hold a cell outside 80 x 25; its array must be exactly
// that, or indexing by row and column would reach past it.
static_assert(sizeof(Screen::cells) / sizeof(Cell) == kScreenRows * kScreenColumns);

bool isControl(std::uint8_t code) {
  constexpr std::uint8_t kControls[] = {7, 9, 10, 11, 12, 13, 28, 29, 30, 31};
  return std::find(std::begin(kControls), std::end(kControls), code) != std::end(kControls);
}

std::string integerForm(std::int16_t value) {
  const int wide = value;
  std::string form(1, wide < 0 ? '-' : ' ');
  form += std::to_string(wide < 0 ? -wide : wide);
  form += ' ';
  return form;
}

std::string bytesFrom(ByteReader& in) {
  const int length = in.take();
  std::string text;
  for (int i = 0; i < length && !in.empty(); ++i) text.push_back(static_cast<char>(in.take()));
  return text;
}

std::int16_t numberFrom(ByteReader& in) {
  const auto low = in.take();
  const auto high = in.take();
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
}

std::string where(const CursorState& cursor) {
  return "cursor at (" + std::to_string(cursor.row) + ", " + std::to_string(cursor.column) + ")";
}

void checkCursor(const Console& console) {
  const CursorState& cursor = console.screen().cursor;
  if (cursor.row < 1 || cursor.row > kScreenRows || cursor.column < 1 ||
      cursor.column > kPastRightEdge) {
    invariantBroken("the cursor stays on rows 1-25, columns 1-81", where(cursor));
  }
  if (console.cursorRow() < 1 || console.cursorRow() > kScreenRows || console.cursorColumn() < 1 ||
      console.cursorColumn() > kScreenColumns) {
    invariantBroken("cursorRow and cursorColumn stay within 1-25 and 1-80", where(cursor));
  }
}

void checkColours(const Screen& screen, const ColourPairs& used) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const Cell& cell = screen.at(row, column);
      if (cell.foreground > 31 || cell.background > 15 ||
          !used[pairIndex(cell.foreground, cell.background)]) {
        invariantBroken("every cell holds a colour pair that was set",
                        "cell (" + std::to_string(row) + ", " + std::to_string(column) + ") is " +
                            std::to_string(cell.foreground) + " on " +
                            std::to_string(cell.background));
      }
    }
  }
}

bool sameRow(const Screen& a, const Screen& b, int row) {
  for (int column = 1; column <= kScreenColumns; ++column) {
    if (!(a.at(row, column) == b.at(row, column))) return false;
  }
  return true;
}

// A text that needs no wrapping (at most 80 printable characters) stands in
// one piece on the cursor's row, ending just left of the cursor, in the
// current colours: the fit rule moves it to a fresh row when it does not fit.
void checkShownWhole(const Console& console, const std::string& text) {
  const CursorState& cursor = console.screen().cursor;
  const int length = static_cast<int>(text.size());
  const int first = cursor.column - length;
  if (first < 1) invariantBroken("a text that fits a row is written in one piece", where(cursor));
  for (int i = 0; i < length; ++i) {
    const Cell& cell = console.screen().at(cursor.row, first + i);
    if (cell.code != static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]) ||
        cell.foreground != console.foreground() || cell.background != console.background()) {
      invariantBroken(
          "a text that fits a row shows whole before the cursor, in the current colours",
          where(cursor) + ", character " + std::to_string(i + 1));
    }
  }
}

bool fitsOneRow(const std::string& text) {
  return !text.empty() && text.size() <= kScreenColumns &&
         std::none_of(text.begin(), text.end(),
                      [](char c) { return isControl(static_cast<std::uint8_t>(c)); });
}

// Decodes one request from the input, makes it and checks its own promise.
Operation apply(Console& console, ByteReader& in, ColourPairs& used) {
  const auto operation = static_cast<Operation>(in.take() % kOperationCount);
  switch (operation) {
    case Operation::MoveCursor: {
      const int row = in.takeInRange(1, kScreenRows);
      const int column = in.takeInRange(1, kScreenColumns);
      console.moveCursor(row, column);
      break;
    }
    case Operation::SetColor: {
      const int foreground = in.takeInRange(0, 31);
      const int background = in.takeInRange(0, 15);
      console.setColor(foreground, background);
      used.set(pairIndex(foreground, background));
      break;
    }
    case Operation::Write: {
      const std::string text = bytesFrom(in);
      console.write(text);
      if (fitsOneRow(text)) checkShownWhole(console, text);
      break;
    }
    case Operation::WriteLine: {
      console.writeLine(bytesFrom(in));
      require(console.screen().cursor.column == 1, "writeLine leaves the cursor in column 1");
      break;
    }
    case Operation::WriteNumber: {
      const std::int16_t value = numberFrom(in);
      console.write(value);
      checkShownWhole(console, integerForm(value));
      break;
    }
    case Operation::WriteNumberLine: {
      console.writeLine(numberFrom(in));
      require(console.screen().cursor.column == 1, "writeLine leaves the cursor in column 1");
      break;
    }
  }
  return operation;
}

}  // namespace

void fuzzConsoleWrites(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  testing::ScriptedBackend backend;
  Console console(backend);
  ColourPairs used;
  used.set(pairIndex(console.foreground(), console.background()));
  require(console.foreground() == 7 && console.background() == 0, "the console starts at 7 on 0");

  try {
    while (!in.empty()) {
      const Screen before = console.screen();
      const bool startedOnRow25 = before.cursor.row == kScreenRows;
      const Operation operation = apply(console, in, used);
      checkCursor(console);
      checkColours(console.screen(), used);
      // Only moveCursor reaches row 25; nothing that starts elsewhere may
      // scroll into it or write there.
      if (!startedOnRow25 && !sameRow(before, console.screen(), kScreenRows)) {
        invariantBroken("row 25 is untouched unless the cursor was put there",
                        where(before.cursor));
      }
      if (operation != Operation::MoveCursor && !startedOnRow25 &&
          console.screen().cursor.row == kScreenRows) {
        invariantBroken("the cursor reaches row 25 only through moveCursor", where(before.cursor));
      }
    }
  } catch (const std::exception& failure) {
    invariantBroken("valid console requests never fail", failure.what());
  }
}

}  // namespace korvelin::fuzz
