#include "files/printed_report.h"

#include <algorithm>
#include <cstddef>
#include <optional>

#include "console/cp437.h"
#include "console/glyph_table.h"

namespace korvelin {

namespace {

constexpr unsigned char kEscape = 27;
constexpr int kTabStop = 8;

// A printer command after ESC and how many parameter bytes follow it.
struct EscapeCommand {
  unsigned char letter;
  int parameters;
};

// Bold on and off, and the set-up codes the printer is sent before a report
// (Epson: ESC M, ESC x n, ESC k n, ESC l n, ESC Q n; IBM: ESC I n, ESC :,
// ESC X n n), so that a printer job reads as the file does.
constexpr EscapeCommand kEscapeCommands[] = {
    {'G', 0}, {'H', 0}, {'M', 0}, {'x', 1}, {'k', 1},
    {'l', 1}, {'Q', 1}, {'I', 1}, {':', 0}, {'X', 2},
};

int parametersOf(unsigned char letter) {
  for (const EscapeCommand& command : kEscapeCommands) {
    if (command.letter == letter) return command.parameters;
  }
  return 0;
}

struct Cell {
  char32_t glyph = U' ';
  bool bold = false;
};

using CellLine = std::vector<Cell>;

// The print head over the paper: where the next character lands, the lines
// of the sheet in the printer so far, and the sheets already out.
class PrintHead {
 public:
  explicit PrintHead(PageShape shape) : shape_(shape) {}

  void carriageReturn() { column_ = 0; }
  void backspace() { column_ = std::max(0, column_ - 1); }
  void setBold(bool bold) { bold_ = bold; }

  void lineFeed() {
    lineAtHead();
    ++row_;
    column_ = 0;
  }

  void formFeed() {
    ejectPage();
    column_ = 0;
  }

  void tab() {
    const int stop = (column_ / kTabStop + 1) * kTabStop;
    while (column_ < stop && !(shape_.columns > 0 && column_ == shape_.columns)) print(U' ');
  }

  void print(char32_t glyph) {
    if (shape_.columns > 0 && column_ == shape_.columns) lineFeed();
    CellLine& line = lineAtHead();
    if (line.size() <= static_cast<std::size_t>(column_)) {
      line.resize(static_cast<std::size_t>(column_) + 1, Cell{U' ', bold_});
      line[static_cast<std::size_t>(column_)] = Cell{glyph, bold_};
    } else if (glyph != U' ') {
      // Ink over ink: the later character is the one that reads.
      line[static_cast<std::size_t>(column_)] = Cell{glyph, bold_};
    }
    printedOnPage_ = true;
    ++column_;
  }

  std::vector<PrintedPage> finish() && {
    // The paper moved past the form feed's line end, or past nothing at
    // all: no sheet comes out for that.
    if (printedOnPage_ || pages_.empty()) ejectPage();
    return std::move(pages_);
  }

 private:
  // The line under the head, on a new sheet when the head ran past the
  // last line of this one.
  CellLine& lineAtHead() {
    if (shape_.lines > 0 && row_ == shape_.lines) ejectPage();
    if (lines_.size() <= static_cast<std::size_t>(row_)) {
      lines_.resize(static_cast<std::size_t>(row_) + 1);
    }
    return lines_[static_cast<std::size_t>(row_)];
  }

  void ejectPage() {
    PrintedPage page;
    for (const CellLine& cells : lines_) page.lines.push_back(runsOf(cells));
    pages_.push_back(std::move(page));
    lines_.clear();
    row_ = 0;
    printedOnPage_ = false;
  }

  static PrintedLine runsOf(const CellLine& cells) {
    PrintedLine line;
    for (std::size_t column = 0; column < cells.size(); ++column) {
      const Cell& cell = cells[column];
      if (line.runs.empty() || line.runs.back().bold != cell.bold) {
        line.runs.push_back(PrintedRun{static_cast<int>(column), {}, cell.bold});
      }
      line.runs.back().text += encodeUtf8(cell.glyph);
    }
    return line;
  }

  PageShape shape_;
  std::vector<PrintedPage> pages_;
  std::vector<CellLine> lines_;
  int row_ = 0;
  int column_ = 0;
  bool bold_ = false;
  bool printedOnPage_ = false;
};

}  // namespace

std::vector<PrintedPage> printedPages(std::string_view bytes, PageShape shape) {
  PrintHead head(shape);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if (byte == kEscape) {
      if (at + 1 >= bytes.size()) break;
      const auto letter = static_cast<unsigned char>(bytes[at + 1]);
      if (letter == 'G') head.setBold(true);
      if (letter == 'H') head.setBold(false);
      at += 1 + static_cast<std::size_t>(parametersOf(letter));
    } else if (byte == '\r') {
      head.carriageReturn();
    } else if (byte == '\n') {
      head.lineFeed();
    } else if (byte == '\f') {
      head.formFeed();
    } else if (byte == '\b') {
      head.backspace();
    } else if (byte == '\t') {
      head.tab();
    } else if (byte >= 32) {
      head.print(kCp437ToUnicode[byte]);
    }
  }
  return std::move(head).finish();
}

}  // namespace korvelin
