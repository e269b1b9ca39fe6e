// Line entry and the comment editor driven by any keys: a line entry at any
// position, then the two comment sections in the frame the program uses.
// Before every key the editor reads, its lines are exactly 69 characters,
// the frame shows them and the cursor stands inside the text; afterwards each
// section's list holds what was typed and a count of 1-15.

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/line_entry.h"
#include "console/paste.h"
#include "editor/comment_editor.h"
#include "editor/reflow.h"
#include "record/appraisal.h"
#include "targets/targets.h"

#if defined(__clang__)
#define KORVELIN_PLAIN_CHECK __attribute__((no_sanitize("address", "undefined", "coverage")))
#else
#define KORVELIN_PLAIN_CHECK
#endif

namespace korvelin::fuzz {

namespace {

constexpr EditorFrame kFrame{4, 5, 20, 77};
constexpr int kFirstRow = 5;     // where line 1 shows
constexpr int kFirstColumn = 7;  // where column 1 shows
constexpr int kWidth = 69;
constexpr int kLines = 15;

// Extended keys the input can press: the editor's own keys and a few it
// must refuse. Never F2, which ends the program.
constexpr std::uint8_t kScanCodes[] = {
    scan::Up,  scan::Down,     scan::Left,      scan::Right, scan::Home, scan::End, scan::Ins,
    scan::Del, scan::CtrlLeft, scan::CtrlRight, scan::PgUp,  scan::PgDn, scan::F1,  scan::F12,
};

const KeyText kEnter(1, '\r');
const KeyText kEsc(1, '\x1b');

// Byte 0 starts an extended key whose scan code comes from the next byte,
// or a paste when that byte is 255: its length is the byte after, its
// characters the bytes after that. Every other byte is the ordinary key of
// that code.
std::vector<KeyText> keysFrom(ByteReader& in) {
  std::vector<KeyText> keys;
  while (!in.empty()) {
    const std::uint8_t code = in.take();
    if (code != 0) {
      keys.emplace_back(1, static_cast<char>(code));
      continue;
    }
    const std::uint8_t next = in.take();
    if (next != 0xFF) {
      keys.push_back(extendedKey(kScanCodes[next % std::size(kScanCodes)]));
      continue;
    }
    std::string pasted;
    for (int length = in.take(); length > 0 && !in.empty(); --length) {
      pasted.push_back(static_cast<char>(in.take()));
    }
    keys.push_back(pasteKey(pasted));
  }
  return keys;
}

std::string where(const CursorState& cursor) {
  return "cursor at (" + std::to_string(cursor.row) + ", " + std::to_string(cursor.column) + ")";
}

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// Thrown when the program waits for a key the input does not have.
struct KeysRanOut {};

// The keys of the input delivered as a user at the keyboard would: one key
// whenever the program waits for one, none during pauses and tones, whose
// time passes on a virtual clock. Only the screen shown last is kept (a
// recording of every screen made each run cost more than the run itself).
// While an editor runs it checks the editor's state each time the program
// waits for a key: that is the state the user sees.
class EditorWatch : public Backend {
 public:
  void press(const KeyText& key) { keys_.push_back(key); }
  bool scriptDone() const { return keys_.empty(); }

  // Checks `buffer` and the screen before every key from now on; nullptr stops.
  void watch(const LineBuffer* buffer) {
    buffer_ = buffer;
    presentsAtLastKey_ = presentCount_;
  }
  // The cursor's line before the last key read under watch.
  int lineAtLastKey() const { return lineAtLastKey_; }

  void present(const Screen& screen) override {
    shown_ = screen;
    ++presentCount_;
  }
  void readKeys(std::optional<Millis> deadline, std::deque<KeyText>& keys) override {
    if (deadline) {
      clock_ = std::max(clock_, *deadline);
      return;
    }
    if (buffer_ != nullptr) checkBeforeKey();
    if (keys_.empty()) throw KeysRanOut{};
    keys.push_back(std::move(keys_.front()));
    keys_.pop_front();
  }
  Millis now() override { return clock_; }
  void startTone(int, Millis) override {}
  void ringBell() override {}
  CalendarDate today() override { return {}; }

 private:
  // Runs before every key over the whole frame: left out of the coverage
  // and sanitizer instrumentation, which has nothing to learn here and made
  // it the costliest step of a run (its indices are bounded by the frame).
  KORVELIN_PLAIN_CHECK void checkBeforeKey() {
    require(presentCount_ > presentsAtLastKey_, "the screen is shown before every wait for a key");
    presentsAtLastKey_ = presentCount_;
    const Screen& screen = shown_;
    const CursorState& cursor = screen.cursor;
    if (cursor.row < kFirstRow || cursor.row >= kFirstRow + kLines ||
        cursor.column < kFirstColumn || cursor.column > kFirstColumn + kWidth) {
      invariantBroken("the editor's cursor stays within line 1-15, column 1-70", where(cursor));
    }
    require(cursor.visible, "the editor's cursor is visible while it waits for a key");
    require((cursor.shapeStart == 6 || cursor.shapeStart == 1) && cursor.shapeStop == 7,
            "the editor's cursor is thin (6-7) or a block (1-7)");
    lineAtLastKey_ = cursor.row - kFirstRow + 1;

    const auto& lines = buffer_->lines;
    for (int n = 1; n <= kLines; ++n) {
      const std::string& line = lines[static_cast<std::size_t>(n)];
      if (line.size() != kWidth) {
        invariantBroken("every editor line holds exactly 69 characters",
                        "line " + std::to_string(n) + " holds " + std::to_string(line.size()));
      }
      // This runs before every key, so it walks the row's cells and the
      // line's characters directly rather than through checked lookups; the
      // 69 cells of a line lie side by side in one screen row.
      const Cell* cells = &screen.at(kFirstRow + n - 1, kFirstColumn);
      const char* text = line.data();
      for (int m = 0; m < kWidth; ++m) {
        if (cells[m].code != static_cast<std::uint8_t>(text[m])) {
          invariantBroken("the frame shows the editor's lines as they are",
                          "line " + std::to_string(n) + ", column " + std::to_string(m + 1));
        }
      }
    }
    require(lines[0].empty(), "the editor never writes line slot 0");
    for (std::size_t slot = kLines + 1; slot < lines.size(); ++slot) {
      require(lines[slot].empty(), "the editor never writes line slots 16-24");
    }
  }

  std::deque<KeyText> keys_;
  Millis clock_ = 1000;
  Screen shown_{};
  int presentCount_ = 0;
  const LineBuffer* buffer_ = nullptr;
  int presentsAtLastKey_ = 0;
  int lineAtLastKey_ = 1;
};

void checkCommentList(const CommentList& list, int lineAtEsc) {
  require(list.lines[0].empty(), "slot 0 of a comment list stays empty");
  for (std::size_t slot = kLines + 1; slot < list.lines.size(); ++slot) {
    require(list.lines[slot].empty(), "slots 16-24 of a comment list stay empty");
  }
  for (int n = 1; n <= kLines; ++n) {
    require(list.lines[static_cast<std::size_t>(n)].size() == kWidth,
            "slots 1-15 of a comment list hold exactly 69 characters");
  }
  if (list.count < 1 || list.count > kLines) {
    invariantBroken("the comment count stays within 1-15", std::to_string(list.count));
  }
  require(list.count >= lineAtEsc, "the comment count covers the line the cursor stood on");
  for (int n = list.count + 1; n <= kLines; ++n) {
    require(isBlank(list.lines[static_cast<std::size_t>(n)]),
            "the comment count leaves no typed line out");
  }
}

bool sameCommentList(const CommentList& a, const CommentList& b) {
  return a.count == b.count && a.lines == b.lines;
}

// Reads one line entry; false when the keys ran out before it ended.
bool readLineEntry(Console& console) {
  LineEntry entry;
  entry.row = -1;
  try {
    entry.read(console);
  } catch (const KeysRanOut&) {
    return false;  // the normal end of a short input
  }
  // The limit is looked at before each key is added, so the text can reach
  // 71 characters (69 and an extended key) before the key that ends it.
  const std::size_t limit = LineEntry::kLengthLimit;
  const std::size_t length = entry.text.size();
  if (entry.key == kEnter) {
    if (length > limit + 1) {
      invariantBroken("a line ended by Enter holds at most 71 characters", std::to_string(length));
    }
  } else if (entry.key.empty()) {
    // A Backspace that leaves 70 characters behind (71 after an extended
    // key) meets the limit too and ends the entry with no key.
    if (length != limit) {
      invariantBroken("a line ended by Backspace at the limit holds 70 characters",
                      std::to_string(length));
    }
  } else {
    require(entry.text.ends_with(entry.key), "the key taken beyond the length limit ends the text");
    const std::size_t beforeKey = length - entry.key.size();
    if (beforeKey < limit || beforeKey > limit + 1) {
      invariantBroken(
          "only the length limit ends a line entry without Enter, at 70 or 71 characters",
          std::to_string(beforeKey) + " characters before the last key");
    }
  }
  if (entry.row != -1 && (entry.row < 1 || entry.row > kScreenRows)) {
    invariantBroken("the line entry records a row of the screen", std::to_string(entry.row));
  }
  return true;
}

// Runs one section of the editor and checks what it leaves behind.
void editSection(Console& console, EditorWatch& backend, Appraisal& appraisal,
                 CommentSection section, LineBuffer& buffer) {
  const int savedRow = console.cursorRow();
  const int savedColumn = console.cursorColumn();
  const CommentSection other = section == CommentSection::Improvement ? CommentSection::Strengths
                                                                      : CommentSection::Improvement;
  const CommentList otherBefore = commentListFor(appraisal, other);
  backend.watch(&buffer);
  edit(console, appraisal, {section, "", kFrame, buffer});
  backend.watch(nullptr);

  const CursorState& cursor = console.screen().cursor;
  require(cursor.row == savedRow && cursor.column == savedColumn && cursor.visible,
          "the editor puts the cursor back where it was, visible");
  const CommentList& list = commentListFor(appraisal, section);
  checkCommentList(list, backend.lineAtLastKey());
  for (int n = 1; n <= kLines; ++n) {
    require(list.lines[static_cast<std::size_t>(n)] == buffer.lines[static_cast<std::size_t>(n)],
            "a comment list receives the editor's lines");
  }
  require(sameCommentList(commentListFor(appraisal, other), otherBefore),
          "the editor leaves the other section's list alone");
}

}  // namespace

void fuzzLineEditing(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const int row = in.takeInRange(1, kScreenRows);
  const int column = in.takeInRange(1, kScreenColumns);
  EditorWatch backend;
  for (const KeyText& key : keysFrom(in)) backend.press(key);
  // Every editor ends with Esc, so the keys never run out inside one.
  backend.press(kEsc);

  Console console(backend);
  console.moveCursor(row, column);
  const Screen start = console.screen();
  if (readLineEntry(console) && !backend.scriptDone()) {
    LineBuffer buffer;
    Appraisal appraisal;
    editSection(console, backend, appraisal, CommentSection::Improvement, buffer);
    if (!backend.scriptDone()) {
      backend.press(kEsc);
      editSection(console, backend, appraisal, CommentSection::Strengths, buffer);
    }
  }
  if (row != kScreenRows) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      require(console.screen().at(kScreenRows, c) == start.at(kScreenRows, c),
              "row 25 is untouched unless the cursor was put there");
    }
  }
}

}  // namespace korvelin::fuzz
