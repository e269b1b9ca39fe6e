// Micro-benchmarks of the hot paths: what runs for every key and every
// frame, without a terminal.

#include <benchmark/benchmark.h>

#include <string>

#include "console/backend.h"
#include "console/console.h"
#include "console/glyph_table.h"
#include "console/terminal_renderer.h"
#include "editor/reflow.h"
#include "editor/typed_text.h"

namespace {

using namespace korvelin;

// A device that shows nothing and never has a key.
class NullBackend : public Backend {
 public:
  void present(const Screen&) override {}
  void readKeys(std::optional<Millis>, std::deque<KeyText>&) override {}
  Millis now() override { return 0; }
  void startTone(int, Millis) override {}
  void ringBell() override {}
  CalendarDate today() override { return {}; }
};

// xterm-256color in an 80 x 25 window, as terminfo gives it. (Strings, not
// literals, are assigned: GCC 12 warns falsely on the latter at -O3.)
TerminalCapabilities xterm256() {
  TerminalCapabilities caps;
  caps.clearScreen = std::string("\x1b[H\x1b[2J");
  caps.cursorAddress = std::string("\x1b[%i%p1%d;%p2%dH");
  caps.columnAddress = std::string("\x1b[%i%p1%dG");
  caps.carriageReturn = std::string("\r");
  caps.resetAttributes = std::string("\x1b(B\x1b[m");
  caps.setForeground =
      std::string("\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m");
  caps.setBackground =
      std::string("\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m");
  caps.bold = std::string("\x1b[1m");
  caps.blink = std::string("\x1b[5m");
  caps.hideCursor = std::string("\x1b[?25l");
  caps.showCursor = std::string("\x1b[?12l\x1b[?25h");
  caps.veryVisibleCursor = std::string("\x1b[?12;25h");
  caps.cursorStyle = std::string("\x1b[%p1%d q");
  caps.alternateCharsetOn = std::string("\x1b(0");
  caps.alternateCharsetOff = std::string("\x1b(B");
  caps.cursorLeft = std::string("\b");
  caps.cursorDown = std::string("\n");
  caps.eraseCharacters = std::string("\x1b[%p1%dX");
  caps.clearToLineEnd = std::string("\x1b[K");
  caps.colours = 256;
  caps.backColourErase = true;
  caps.wrapsAfterLastColumn = true;
  return caps;
}

void BM_ConsoleWriteShortText(benchmark::State& state) {
  NullBackend backend;
  Console console(backend);
  console.setColor(10, 0);
  for (auto _ : state) {
    console.moveCursor(22, 10);
    console.write("Data has been accepted.");
    benchmark::DoNotOptimize(console.screen());
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ConsoleWriteShortText);

constexpr int kEditorWidth = 69;
constexpr int kEditorLines = 15;

// Fifteen lines of 69 columns, each ending in a letter: one more character
// in line 1 re-wraps every line below it.
LineBuffer fullBuffer() {
  LineBuffer buffer;
  std::string line;
  for (int i = 0; i < 7; ++i) line += "abcdefgh ";
  line += "abcdef";
  for (int n = 1; n <= kEditorLines; ++n) buffer.lines[static_cast<std::size_t>(n)] = line;
  return buffer;
}

// The copy of the buffer is part of each iteration; BM_CopyLineBuffer
// gives its share.
void BM_InsertWithReflowFullBuffer(benchmark::State& state) {
  const LineBuffer full = fullBuffer();
  for (auto _ : state) {
    LineBuffer buffer = full;
    TextCursor cursor{1, 30};
    insertWithReflow(buffer, 'x', cursor, kEditorWidth, kEditorLines);
    benchmark::DoNotOptimize(buffer);
    benchmark::DoNotOptimize(cursor);
  }
}
BENCHMARK(BM_InsertWithReflowFullBuffer);

// The same key as the editor types it: its re-wrap would push the last
// word past line 15, so it is refused and the buffer stays as it was.
void BM_InsertIntoFullBufferRefused(benchmark::State& state) {
  const LineBuffer full = fullBuffer();
  for (auto _ : state) {
    LineBuffer buffer = full;
    TextCursor cursor{1, 30};
    const ReflowOutcome outcome =
        insertWithReflow(buffer, 'x', cursor, kEditorWidth, kEditorLines, Overflow::Refuse);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_InsertIntoFullBufferRefused);

// A full line 1 over four lines of wrapped prose, the rest blank, as typing
// leaves a paragraph. A key in line 1 pushes its last word down; the words
// cascade to line 5, which takes them in, and the re-wrap stops there
// instead of going on to line 15.
void BM_InsertIntoWrappedText(benchmark::State& state) {
  LineBuffer wrapped = fullBuffer();
  std::string prose;
  for (int i = 0; i < 4; ++i) prose += "the report shows steady progress on every account and ";
  std::string rest;
  for (int n = 2; n <= kEditorLines; ++n) {
    splitLine(prose, rest, kEditorWidth);
    wrapped.lines[static_cast<std::size_t>(n)] = prose;
    prose = rest;
  }
  for (auto _ : state) {
    LineBuffer buffer = wrapped;
    TextCursor cursor{1, 30};
    insertWithReflow(buffer, 'x', cursor, kEditorWidth, kEditorLines, Overflow::Refuse);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_InsertIntoWrappedText);

// A paste of 5,000 characters into the empty box, as the editor takes it:
// typed up to the last whole word that fits.
void BM_PasteIntoEmptyBox(benchmark::State& state) {
  std::string text;
  while (text.size() < 5000) text += "the report shows steady progress on every account ";
  text.resize(5000);
  LineBuffer empty;
  for (int n = 1; n <= kEditorLines; ++n) {
    empty.lines[static_cast<std::size_t>(n)] = std::string(kEditorWidth, ' ');
  }
  for (auto _ : state) {
    LineBuffer buffer = empty;
    TextCursor cursor;
    const TypedTextOutcome outcome =
        typeText(buffer, text, cursor, true, kEditorWidth, kEditorLines);
    benchmark::DoNotOptimize(outcome);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_PasteIntoEmptyBox);

void BM_CopyLineBuffer(benchmark::State& state) {
  const LineBuffer full = fullBuffer();
  for (auto _ : state) {
    LineBuffer buffer = full;
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_CopyLineBuffer);

// A screen every cell of which differs from `seed`'s neighbour: letters in
// rotating colours, with box characters along the edges.
Screen busyScreen(int seed) {
  Screen screen;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      const bool edge = row == 1 || column == 1 || column == kScreenColumns;
      Cell& cell = screen.at(row, column);
      cell.code = edge ? static_cast<std::uint8_t>(seed % 2 == 0 ? 205 : 186)
                       : static_cast<std::uint8_t>('A' + (row * 7 + column + seed) % 26);
      cell.foreground = static_cast<std::uint8_t>(1 + (row + seed) % 15);
      cell.background = static_cast<std::uint8_t>((row / 5 + seed) % 8);
    }
  }
  screen.cursor.visible = false;
  return screen;
}

// Every cell changed: the renderer works out and formats the whole frame.
void BM_RenderFullChangedScreen(benchmark::State& state) {
  const TerminalCapabilities caps = xterm256();
  const GlyphTable glyphs = utf8Glyphs();
  // Seeds far apart: the second screen is not the first one shifted by a
  // cell or two, which the renderer would notice and exploit.
  const Screen screens[2] = {busyScreen(0), busyScreen(13)};
  TerminalView view;
  renderFrame(view, screens[1], caps, glyphs);
  std::size_t bytes = 0;
  int flip = 0;
  for (auto _ : state) {
    const std::string frame = renderFrame(view, screens[flip], caps, glyphs);
    bytes += frame.size();
    flip ^= 1;
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
  state.counters["bytes_per_frame"] =
      benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_RenderFullChangedScreen);

// One typed character: the cost of a frame in which one cell changed.
void BM_RenderOneChangedCell(benchmark::State& state) {
  const TerminalCapabilities caps = xterm256();
  const GlyphTable glyphs = utf8Glyphs();
  Screen screen = busyScreen(0);
  screen.cursor = CursorState{4, 40, true, 6, 7};
  TerminalView view;
  renderFrame(view, screen, caps, glyphs);
  int flip = 0;
  for (auto _ : state) {
    screen.at(4, 40).code = static_cast<std::uint8_t>(flip ? 'x' : 'y');
    benchmark::DoNotOptimize(renderFrame(view, screen, caps, glyphs));
    flip ^= 1;
  }
}
BENCHMARK(BM_RenderOneChangedCell);

}  // namespace

BENCHMARK_MAIN();
