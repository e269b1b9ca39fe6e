#include "editor/comment_editor.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "console/paste.h"
#include "editor/typed_text.h"
#include "util/position_index.h"

namespace korvelin {

namespace {

// Where the text sits inside the frame: a margin column on each side.
struct Geometry {
  int firstRow;
  int firstColumn;
  int width;
  int lineCount;
};

Geometry geometryOf(EditorFrame frame) {
  const int firstRow = frame.top + 1;
  const int lastRow = frame.bottom - 1;
  const int firstColumn = frame.left + 2;
  const int lastColumn = frame.right - 2;
  const Geometry geometry{firstRow, firstColumn, lastColumn - firstColumn + 1,
                          lastRow - firstRow + 1};
  // The cursor may stand one column past the text, so that column must
  // still be on screen; the buffer has slots 1-24 for lines.
  if (geometry.width < 1 || geometry.lineCount < 1 || geometry.lineCount >= kLineSlots ||
      firstRow < 1 || lastRow > kTextAreaLastRow || firstColumn < 1 ||
      lastColumn + 1 > kScreenColumns) {
    throw std::invalid_argument("edit: the frame leaves no room for text");
  }
  return geometry;
}

constexpr int kInsertCursorStart = 6;     // a thin cursor: scan lines 6-7
constexpr int kOverwriteCursorStart = 1;  // a tall block: scan lines 1-7
constexpr int kCursorStop = 7;
constexpr int kNoActionTone = 999;

struct Editor {
  Console& console;
  LineBuffer& buffer;
  Geometry geometry;
  TextCursor cursor{};
  bool insertMode = true;
  // Ctrl-Q was pressed and no printable key has followed yet.
  bool ctrlQPending = false;
  bool done = false;
  // A key or paste was refused: the tone sounds once the screen shows the
  // cursor where it stays, so the screen, cursor and tone go out together.
  bool toneDue = false;

  std::string& line(int n) { return buffer.lines[at(n)]; }
  std::string& currentLine() { return line(cursor.line); }
  int width() const { return geometry.width; }
  int lineCount() const { return geometry.lineCount; }
  std::string blankLine() const { return std::string(at(geometry.width), ' '); }
};

void drawLine(Editor& editor, int n) {
  editor.console.moveCursor(editor.geometry.firstRow + n - 1, editor.geometry.firstColumn, false);
  editor.console.write(editor.line(n));
}

void drawLines(Editor& editor, int from, int to) {
  for (int n = from; n <= to; ++n) drawLine(editor, n);
}

bool isBlank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

// The last line holding any non-space character, or 0.
int lastTextLine(Editor& editor) {
  for (int n = editor.lineCount(); n >= 1; --n) {
    if (!isBlank(editor.line(n))) return n;
  }
  return 0;
}

// Column `column` of the current line is a space; the position past the end
// of the line is not.
bool spaceAt(Editor& editor, int column) {
  return column <= editor.width() && editor.currentLine()[at(column - 1)] == ' ';
}

// A key or paste was refused: the tone sounds before the next key is read,
// so nothing the user typed vanishes unheard.
void refuse(Editor& editor) { editor.toneDue = true; }

// Joins the current line to the previous one, re-wrapping to the last line;
// refused whole when that would push text past the last line.
void joinLines(Editor& editor) {
  const int previous = editor.cursor.line - 1;
  const ReflowOutcome outcome = joinWithPreviousLine(editor.buffer, editor.cursor, editor.width(),
                                                     editor.lineCount(), Overflow::Refuse);
  if (outcome.refused) {
    refuse(editor);
    return;
  }
  drawLines(editor, previous, outcome.lastLineChanged);
}

void backspace(Editor& editor) {
  TextCursor& cursor = editor.cursor;
  if (cursor.column > 1) {
    std::string& text = editor.currentLine();
    text.erase(at(cursor.column - 2), 1);
    text.push_back(' ');
    --cursor.column;
  } else if (cursor.line > 1) {
    joinLines(editor);
  } else {
    // The top-left corner: the help line promises a reformat here.
    reformatAll(editor.buffer, editor.width(), editor.lineCount());
    drawLines(editor, 1, editor.lineCount());
  }
}

void deleteAtCursor(Editor& editor) {
  if (editor.cursor.column > editor.width()) return;
  std::string& text = editor.currentLine();
  text.erase(at(editor.cursor.column - 1), 1);
  text.push_back(' ');
}

void endOfLine(Editor& editor) {
  const auto last = editor.currentLine().find_last_not_of(' ');
  editor.cursor.column = last == std::string::npos ? 1 : static_cast<int>(last) + 2;
}

// Opens a line below the cursor, carrying the text from the cursor on into
// it. Refused when no line is free at the bottom to push down into.
void splitAtCursor(Editor& editor) {
  const int n = editor.cursor.line;
  if (n == editor.lineCount() || !isBlank(editor.line(editor.lineCount()))) {
    editor.console.beep();
    return;
  }
  for (int g = editor.lineCount(); g > n + 1; --g) editor.line(g) = editor.line(g - 1);
  const std::string copy = editor.line(n);
  const std::size_t from = at(editor.cursor.column - 1);
  std::string& current = editor.line(n);
  if (from < current.size()) current.replace(from, std::string::npos, current.size() - from, ' ');
  std::string carried = copy.substr(std::min(from, copy.size()));
  carried.resize(at(editor.width()), ' ');
  editor.line(n + 1) = std::move(carried);
  editor.cursor = {n + 1, 1};
  drawLines(editor, n, editor.lineCount());
}

void deleteLine(Editor& editor) {
  const int n = editor.cursor.line;
  if (n < editor.lineCount()) {
    for (int g = n; g < editor.lineCount(); ++g) editor.line(g) = editor.line(g + 1);
    editor.line(editor.lineCount()) = editor.blankLine();
    drawLines(editor, n, editor.lineCount());
  }
  editor.cursor.column = 1;
}

// To the first character of the next word on the line, or the last column.
void nextWord(Editor& editor) {
  int& column = editor.cursor.column;
  if (column > editor.width()) return;  // past the end there is no next word
  while (!spaceAt(editor, column) && column != editor.width()) ++column;
  while (spaceAt(editor, column) && column != editor.width()) ++column;
}

// To the first character of the previous word on the line (from inside a
// word too), or column 1.
void previousWord(Editor& editor) {
  int& column = editor.cursor.column;
  while (!spaceAt(editor, column) && column != 1) --column;
  while (spaceAt(editor, column) && column != 1) --column;
  while (!spaceAt(editor, column) && column != 1) --column;
  if (column > 1) ++column;
}

// Ctrl-Q y: blanks from the y just typed to the end of its line.
void deleteToLineEnd(Editor& editor) {
  TextCursor& cursor = editor.cursor;
  --cursor.column;
  if (cursor.column == 0) {
    cursor.column = editor.width();
    --cursor.line;
  }
  std::string& text = editor.currentLine();
  text.replace(at(cursor.column - 1), std::string::npos, text.size() - at(cursor.column - 1), ' ');
}

void typeCharacter(Editor& editor, char ch) {
  TextCursor& cursor = editor.cursor;
  bool placed = true;
  if (editor.insertMode) {
    // A character whose re-wrap would push text past the last line is
    // refused whole, so no word falls off the end unheard.
    const int first = cursor.line;
    const ReflowOutcome outcome = insertWithReflow(editor.buffer, ch, cursor, editor.width(),
                                                   editor.lineCount(), Overflow::Refuse);
    if (outcome.refused) {
      refuse(editor);
      placed = false;
    } else {
      drawLines(editor, first, outcome.lastLineChanged);
    }
  } else {
    if (cursor.column > editor.width()) {
      // A line has no column past its end: the character goes to the start
      // of the next line, and on the last line there is nowhere to put it.
      drawLine(editor, cursor.line);
      if (cursor.line < editor.lineCount()) {
        cursor = {cursor.line + 1, 1};
      } else {
        editor.console.beep();
        placed = false;
      }
    }
    if (placed) {
      editor.currentLine()[at(cursor.column - 1)] = ch;
      ++cursor.column;
    }
  }
  // Only the lowercase y completes Ctrl-Q y; a refused y deletes nothing.
  if (editor.ctrlQPending && ch == 'y' && placed) deleteToLineEnd(editor);
  editor.ctrlQPending = false;
}

// A paste goes in as one block of typed text: one re-wrap, one frame, and at
// most one tone when it does not fit whole. A pasted y never completes
// Ctrl-Q y, which is a command, not text.
void paste(Editor& editor, std::string_view pasted) {
  const std::string text = editorTextOf(pasted);
  if (text.empty()) return;
  const TypedTextOutcome outcome = typeText(editor.buffer, text, editor.cursor, editor.insertMode,
                                            editor.width(), editor.lineCount());
  drawLines(editor, outcome.firstLineChanged, outcome.lastLineChanged);
  editor.ctrlQPending = false;
  if (outcome.cut) refuse(editor);
}

void actOn(Editor& editor, KeyCode key) {
  TextCursor& cursor = editor.cursor;
  switch (key) {
    case keycode::Ins:
      editor.insertMode = !editor.insertMode;
      return;
    case keycode::Backspace:
      backspace(editor);
      return;
    case keycode::Del:
      deleteAtCursor(editor);
      return;
    case keycode::Up:
      if (cursor.line > 1) --cursor.line;
      return;
    case keycode::Down:
      if (cursor.line < editor.lineCount()) ++cursor.line;
      return;
    case keycode::Left:
      if (cursor.column > 1) --cursor.column;
      return;
    case keycode::Right:
      // Right never reaches the position past the end; End and typing do.
      if (cursor.column < editor.width()) ++cursor.column;
      return;
    case keycode::Home:
      cursor.column = 1;
      return;
    case keycode::End:
      endOfLine(editor);
      return;
    case keycode::CtrlRight:
      nextWord(editor);
      return;
    case keycode::CtrlLeft:
      previousWord(editor);
      return;
    case keycode::Enter:
      splitAtCursor(editor);
      return;
    case keycode::CtrlY:
      deleteLine(editor);
      return;
    case keycode::CtrlQ:
      editor.ctrlQPending = true;
      return;
    case keycode::Esc:
      editor.done = true;
      return;
    default:
      break;
  }
  if (key >= 32 && key <= 255) {
    typeCharacter(editor, static_cast<char>(key));
  } else {
    editor.console.playTone(kNoActionTone, 1);
  }
}

}  // namespace

CommentList& commentListFor(Appraisal& appraisal, CommentSection section) {
  return section == CommentSection::Improvement ? appraisal.improvementComments
                                                : appraisal.strengthComments;
}

void edit(Console& console, Appraisal& appraisal, const EditRequest& request) {
  LineBuffer& buffer = request.buffer;
  const EditorState* resume = request.resume;
  EditorWatcher* watcher = request.watcher;
  Editor editor{console, buffer, geometryOf(request.frame)};
  const int savedRow = console.cursorRow();
  const int savedColumn = console.cursorColumn();

  std::string remaining(request.text);
  for (int n = 1; n <= editor.lineCount(); ++n) {
    std::string rest;
    splitLine(remaining, rest, editor.width());
    editor.line(n) = std::move(remaining);
    remaining = std::move(rest);
  }
  if (resume != nullptr) {
    for (int n = 1; n <= editor.lineCount(); ++n) editor.line(n) = resume->lines.lines[at(n)];
    editor.cursor = resume->cursor;
    editor.insertMode = resume->insertMode;
  }
  drawLines(editor, 1, editor.lineCount());

  while (!editor.done) {
    drawLine(editor, editor.cursor.line);
    console.moveCursor(editor.geometry.firstRow + editor.cursor.line - 1,
                       editor.geometry.firstColumn + editor.cursor.column - 1, true,
                       editor.insertMode ? kInsertCursorStart : kOverwriteCursorStart, kCursorStop);
    if (editor.toneDue) {
      editor.toneDue = false;
      console.playTone(kNoActionTone, 1);
    }
    const KeyText key = watcher != nullptr
                            ? watcher->nextKey(console, {buffer, editor.cursor, editor.insertMode})
                            : console.waitKey();
    if (isPaste(key)) {
      paste(editor, pastedText(key));
    } else {
      actOn(editor, keyCodeOf(key));
    }
  }

  console.moveCursor(savedRow, savedColumn, true);
  CommentList& list = commentListFor(appraisal, request.section);
  for (int n = 1; n <= editor.lineCount(); ++n) list.lines[at(n)] = editor.line(n);
  // Counting only up to the cursor's line would drop text typed below it
  // from the listing and the report.
  list.count = static_cast<std::int16_t>(std::max(editor.cursor.line, lastTextLine(editor)));
}

}  // namespace korvelin
