// The description file reader and showAreaDescription on any file content.
//
// The lines are those of a plain reference split, written below: the text
// up to the first Ctrl-Z, cut into lines at every CR (a LF right behind it
// goes with it), each line without its NULs. The reader, read in pieces of
// varying size, gives exactly those lines; no piece holds a NUL, a CR or a
// Ctrl-Z, and none is longer than asked. showAreaDescription over a file of
// that content, from an evaluation screen and with keys that halt the
// display, leaves the screen exactly as writing the reference lines one by
// one with writeLine does: nothing else reaches the console, not a NUL (no
// cell shows code 0) nor a CR (a CR would end a screen line too many). The
// cursor ends in column 1 of a row of the text area; each halt takes two
// keys and no other key is taken.
//
// Input: byte 0 gives the number of halts (0-3, two keys each), byte 1 the
// piece sizes the reader is asked for; the rest is the file content.

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "files/description_reader.h"
#include "record/error_policy.h"
#include "session/area_description.h"
#include "support/scripted_backend.h"
#include "targets/targets.h"

namespace korvelin::fuzz {

namespace {

constexpr char kCtrlZ = '\x1a';
constexpr int kFirstTextRow = 15;

// The lines a description file holds, split the plain way.
std::vector<std::string> referenceLines(std::string_view content) {
  const std::string_view text = content.substr(0, content.find(kCtrlZ));
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line;
    for (char c : text.substr(start, end - start)) {
      if (c != '\0') line.push_back(c);
    }
    lines.push_back(std::move(line));
    start = end + 1;
    if (start < text.size() && text[start] == '\n') ++start;
  }
  return lines;
}

std::string lineNumber(std::size_t index) { return "line " + std::to_string(index + 1); }

// The reader on an in-memory stream, asked for pieces of 1 to 24 bytes in a
// changing pattern.
void checkReaderInPieces(std::string_view content, std::uint8_t sizes,
                         const std::vector<std::string>& expected) {
  std::istringstream in{std::string(content)};
  DescriptionReader reader(in);
  std::vector<std::string> lines;
  std::size_t call = 0;
  while (!reader.atEnd()) {
    std::string line;
    bool complete = false;
    while (!complete) {
      const std::size_t limit = 1 + (sizes + call * 7) % 24;
      ++call;
      std::string piece;
      complete = reader.readPiece(piece, limit);
      if (piece.size() > limit) {
        invariantBroken("a piece is never longer than asked", lineNumber(lines.size()));
      }
      if (piece.find_first_of(std::string_view("\0\r\x1a", 3)) != std::string::npos) {
        invariantBroken("no piece holds a NUL, a CR or a Ctrl-Z", lineNumber(lines.size()));
      }
      line += piece;
    }
    lines.push_back(std::move(line));
    if (lines.size() > expected.size()) break;
  }
  require(!reader.failed(), "reading from memory never fails");
  if (lines != expected) {
    invariantBroken(
        "the reader's lines are those of the reference split",
        std::to_string(lines.size()) + " lines against " + std::to_string(expected.size()));
  }
}

// A scripted backend that keeps no copy of the screens it is shown: a file
// of bells would make one for each.
class QuietBackend : public testing::ScriptedBackend {
 public:
  void present(const Screen&) override {}
};

// Stands in for the evaluation screen: something on every header row and
// on row 25, so that a scroll or a stray write shows.
void drawEvaluationScreen(Console& console) {
  console.setColor(14, 1);
  for (int row = 1; row <= 13; ++row) {
    console.moveCursor(row, 1);
    console.write("header row " + std::to_string(row));
  }
  console.moveCursor(kScreenRows, 1);
  console.write("row 25");
  console.setColor(10, 0);
}

// A description file of its own for this process, removed afterwards.
class TemporaryDescription {
 public:
  explicit TemporaryDescription(std::string_view content)
      : stem_((std::filesystem::temp_directory_path() /
               ("korvelin-fuzz-description-" + std::to_string(getpid())))
                  .string()) {
    std::ofstream out(path(), std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out.flush()) invariantBroken("the test could not write its description file", path());
  }
  ~TemporaryDescription() {
    std::error_code ignored;
    std::filesystem::remove(path(), ignored);
  }
  TemporaryDescription(const TemporaryDescription&) = delete;
  TemporaryDescription& operator=(const TemporaryDescription&) = delete;

  const std::string& stem() const { return stem_; }
  std::string path() const { return stem_ + ".REV"; }

 private:
  std::string stem_;
};

std::string cellName(int row, int column) {
  return "cell (" + std::to_string(row) + ", " + std::to_string(column) + ")";
}

void checkShownFile(std::string_view content, int halts, const std::vector<std::string>& expected) {
  QuietBackend backend;
  Console console(backend);
  drawEvaluationScreen(console);
  // Each halt: a key pressed while the text goes by, and one pressed when
  // the user has read the halted screen.
  for (int i = 0; i < halts; ++i) {
    backend.press(KeyText(1, 'h'), testing::Arrival::Already);
    backend.press(KeyText(1, 'g'), testing::Arrival::WhenAsked);
  }

  const TemporaryDescription file(content);
  try {
    showAreaDescription(console, file.stem());
  } catch (const FileFailure& failure) {
    invariantBroken("a readable description file shows without failing", failure.what());
  }

  QuietBackend referenceBackend;
  Console reference(referenceBackend);
  drawEvaluationScreen(reference);
  reference.moveCursor(14, 1);
  reference.writeLine("");
  for (const std::string& line : expected) reference.writeLine(line);

  const Screen& shown = console.screen();
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      if (shown.at(row, column).code == 0) {
        invariantBroken("no NUL reaches the console", cellName(row, column));
      }
      if (!(shown.at(row, column) == reference.screen().at(row, column))) {
        invariantBroken("the screen shows the reference lines written one by one",
                        cellName(row, column));
      }
    }
  }
  const CursorState& cursor = shown.cursor;
  if (!(cursor == reference.screen().cursor)) {
    invariantBroken("the cursor ends where writing the reference lines leaves it",
                    "(" + std::to_string(cursor.row) + ", " + std::to_string(cursor.column) + ")");
  }
  if (cursor.row < 1 || cursor.row > kTextAreaLastRow || cursor.column != 1) {
    invariantBroken("the cursor ends in column 1 of a row of the text area",
                    "(" + std::to_string(cursor.row) + ", " + std::to_string(cursor.column) + ")");
  }
  if (expected.empty() && cursor.row != kFirstTextRow) {
    invariantBroken("an empty description leaves the cursor on row 15");
  }

  // A halt is possible before every line; the keys beyond those are left.
  const std::size_t haltsMade =
      std::min<std::size_t>(static_cast<std::size_t>(halts), expected.size());
  std::size_t keysLeft = 0;
  while (!backend.scriptDone()) {
    console.waitKey();
    ++keysLeft;
  }
  while (!console.pollKey().empty()) ++keysLeft;  // taken in by a long line
  if (keysLeft != 2 * (static_cast<std::size_t>(halts) - haltsMade)) {
    invariantBroken("each halt takes two keys and no other key is taken",
                    std::to_string(keysLeft) + " of " + std::to_string(2 * halts) + " keys left");
  }
}

}  // namespace

void fuzzDescriptionReading(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const int halts = in.take() % 4;
  const std::uint8_t sizes = in.take();
  const std::size_t header = std::min<std::size_t>(size, 2);
  const std::string_view content(reinterpret_cast<const char*>(data) + header, size - header);

  const std::vector<std::string> expected = referenceLines(content);
  checkReaderInPieces(content, sizes, expected);
  checkShownFile(content, halts, expected);
}

}  // namespace korvelin::fuzz
