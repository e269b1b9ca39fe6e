/*
 * Measures how Korvelin's comment editor and peer editors take a block of prose pasted at once,
 * each run under a pseudo-terminal. measurePastes first drives one Korvelin process: it sends a
 * fixed text as plain keys, then pastes each size `samples` times, emptying the box between
 * samples and checking the screen against the box typeText would leave. The last size is then
 * saved as a report and read back. Each installed peer gets a new process per sample. pasteOnce
 * fills PasteFigures with time, CPU, bytes and writes, and pasteTable turns them into a Markdown
 * table with ratios to nano and a verdict per size.
 */
#include "paste_bench.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>

#include "editor/typed_text.h"
#include "figures.h"
#include "korvelin_session.h"
#include "measure.h"
#include "proc_stats.h"

namespace korvelin::bench {

namespace {

// A sample ends only once the output has been silent this long, so the last byte before that
// silence sets quietMicros.
constexpr std::chrono::milliseconds kPasteQuiet{100};
// The bracketed-paste markers, wrapped around the text only when the program has turned that mode
// on.
const std::string kBeginPaste = "\x1b[200~";
const std::string kEndPaste = "\x1b[201~";
const std::string kUp = "\x1bOA";
const std::string kCtrlY = "\x19";

// As many characters as typed keys as the box takes whole.
constexpr std::size_t kKeysCharacters = 900;

constexpr int kWidth = 69;
constexpr int kLines = 15;
constexpr int kFirstRow = 5;
constexpr int kFirstColumn = 7;

// Pastes `text` as one write, reading the output meanwhile, and records the
// figures until the output has been quiet for a while.
void pasteOnce(PtyProcess& process, const std::string& text, PasteFigures& into,
               bool bracketIfOn = true) {
  // Settling first keeps earlier output out of this paste's bytes, time and writes.
  process.settle(kScreenQuiet, kPatience);
  // Overwritten on every sample, so a row shows the last sample's value; passing false sends the
  // raw text even when the program asked for brackets.
  into.bracketed = bracketIfOn && process.bracketedPaste();
  const std::string bytes = into.bracketed ? kBeginPaste + text + kEndPaste : text;
  // Thread totals and write calls are read around the send and the settle, so everything the
  // process does in that window is charged to the paste.
  const ThreadTotals before = threadTotals(process.pid());
  const std::uint64_t writesBefore = writeCalls(process.pid());
  Answer answer;
  const Clock::time_point sentAt = process.sendReading(bytes, answer);
  process.settleInto(answer, kPasteQuiet, kPatience);
  const ThreadTotals after = threadTotals(process.pid());
  const std::uint64_t writesAfter = writeCalls(process.pid());
  // A paste that draws nothing throws, which ends the whole measurement instead of recording a
  // zero.
  if (!answer.lastAt) throw std::runtime_error(into.program + " showed nothing for a paste");
  // Each sample appends once to each of the four vectors, so they keep one length; pasteTable
  // takes quietMicros.size() as the sample count.
  into.quietMicros.push_back(microsBetween(sentAt, *answer.lastAt));
  into.onCpuMicros.push_back(static_cast<double>(after.onCpuNanos - before.onCpuNanos) / 1000.0);
  into.bytes.push_back(static_cast<double>(answer.bytes.size()));
  into.writes.push_back(static_cast<double>(writesAfter - writesBefore));
}

// The box as typing the pasted text into an empty box leaves it.
LineBuffer expectedBox(const std::string& text) {
  // Fifteen lines of 69 spaces, the editor's empty box; the text goes through editorTextOf before
  // typeText, and whatever does not fit is left out.
  LineBuffer buffer;
  for (int n = 1; n <= kLines; ++n)
    buffer.lines[static_cast<std::size_t>(n)] = std::string(kWidth, ' ');
  TextCursor cursor;
  typeText(buffer, editorTextOf(text), cursor, true, kWidth, kLines);
  return buffer;
}

// True only when all 15 lines appear exactly at their rows.
bool boxShows(const VtScreen& screen, const LineBuffer& box) {
  for (int n = 1; n <= kLines; ++n) {
    if (!screen.showsAt(kFirstRow + n - 1, kFirstColumn, box.lines[static_cast<std::size_t>(n)])) {
      return false;
    }
  }
  return true;
}

// Gives `count` copies of `key` joined; a count of zero or less gives an empty string.
std::string repeated(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

// Ends both comment sections, saves the report as PB.prn and tells whether
// it holds every line of `box`.
bool reportHolds(PtyProcess& process, const std::string& directory, const LineBuffer& box) {
  // Blocks until the screen shows `text`; the same text is passed as the label of the wait.
  const auto await = [&process](std::string_view text) {
    process.awaitScreen([text](const VtScreen& screen) { return screen.shows(text); },
                        std::string(text), kAnswerQuiet, kPatience);
  };
  // The order matters: each Escape closes one comment section, and "a" then the initials PB make
  // the program write PB.prn.
  process.send("\x1b");
  await("COMMENTS REGARDING STRENGTHS");
  process.send("\x1b");
  await("Please choose:");
  process.send("a\r");
  await("What are the initials of the employee");
  process.send("PB\r");
  await("Do you want to review another person?");
  std::ifstream in(directory + "/PB.prn", std::ios::binary);
  // If the file cannot be opened, the report is empty and the check below fails.
  const std::string report((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (int n = 1; n <= kLines; ++n) {
    std::string line = box.lines[static_cast<std::size_t>(n)];
    // Trailing spaces are dropped before searching; for an all-blank line find_last_not_of gives
    // npos, npos + 1 wraps to 0, the line becomes empty and is found in any report.
    line.erase(line.find_last_not_of(' ') + 1);
    if (report.find(line) == std::string::npos) return false;
  }
  // Because blank lines always match, an empty report is rejected here.
  return !report.empty();
}

// Only these three directories are looked at, not the PATH variable.
bool onPath(const std::string& program) {
  for (const char* dir : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    if (access((std::string(dir) + "/" + program).c_str(), X_OK) == 0) return true;
  }
  return false;
}

// NaN prints as "n/a"; the pattern takes one double and the result is cut at 63 characters.
std::string format(const char* pattern, double value) {
  if (std::isnan(value)) return "n/a";
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

}  // namespace

// Deterministic: a linear congruential generator with a fixed seed gives the same text to every
// program and run. Nine words make a sentence ending in a period, every fourth sentence is
// followed by CR and no space, and resize may cut the last word; zero characters give an empty
// string.
std::string notesText(std::size_t characters) {
  static const char* const kWords[] = {
      "the",      "report",  "shows", "steady",    "progress", "on",     "every",
      "customer", "account", "and",   "a",         "clear",    "plan",   "for",
      "training", "new",     "staff", "members",   "should",   "reply",  "within",
      "two",      "working", "days",  "keep",      "written",  "record", "of",
      "each",     "promise", "made",  "quarterly", "targets",  "were",   "met"};
  std::string text;
  unsigned state = 12345;
  int wordsInSentence = 0;
  int sentences = 0;
  while (text.size() < characters) {
    state = state * 1103515245U + 12345U;
    std::string word = kWords[(state >> 16) % (sizeof kWords / sizeof kWords[0])];
    // Capitalises the sentence's first word by shifting its first letter, which works because
    // every word in the list starts lowercase.
    if (wordsInSentence == 0) word[0] = static_cast<char>(word[0] - 'a' + 'A');
    if (!text.empty() && text.back() != '\r') text += ' ';
    text += word;
    if (++wordsInSentence == 9) {
      text += '.';
      wordsInSentence = 0;
      if (++sentences % 4 == 0) text += '\r';
    }
  }
  text.resize(characters);
  return text;
}

std::vector<PasteFigures> measurePastes(const Launch& korvelin, const Launch& peerBase,
                                        const std::vector<PastePeer>& peers,
                                        const std::vector<std::size_t>& sizes, int samples) {
  std::vector<PasteFigures> all;
  {
    // Scoped so this process ends before any peer is started.
    PtyProcess process(korvelin);
    openCommentEditor(process);
    // What typing costs key by key: text that fits the box, without line
    // ends (which would be Enter), sent as a terminal without bracketed
    // paste sends a paste. Every key re-wraps and may be drawn.
    PasteFigures keys;
    keys.program = "korvelin, as keys";
    keys.characters = kKeysCharacters;
    std::string keysText = notesText(kKeysCharacters);
    for (char& c : keysText) c = c == '\r' ? ' ' : c;
    // Zero marks the row as checked; peer rows keep -1, which pasteTable shows as an empty cell.
    keys.wrongScreens = 0;
    const LineBuffer keysBox = expectedBox(keysText);
    for (int sample = 0; sample < samples; ++sample) {
      process.send(repeated(kUp, kLines - 1) + repeated(kCtrlY, kLines));
      process.settle(kScreenQuiet, kPatience);
      pasteOnce(process, keysText, keys, false);
      if (!boxShows(process.screen(), keysBox)) ++keys.wrongScreens;
    }

    // Declared outside the loop so the last size's expected box is still there for reportHolds.
    LineBuffer box;
    for (std::size_t size : sizes) {
      PasteFigures figures;
      figures.program = "korvelin";
      figures.characters = size;
      figures.wrongScreens = 0;
      const std::string text = notesText(size);
      box = expectedBox(text);
      for (int sample = 0; sample < samples; ++sample) {
        // An empty box, the cursor at line 1, column 1.
        process.send(repeated(kUp, kLines - 1) + repeated(kCtrlY, kLines));
        process.settle(kScreenQuiet, kPatience);
        pasteOnce(process, text, figures);
        if (!boxShows(process.screen(), box)) {
          ++figures.wrongScreens;
          std::cerr << "bench: korvelin's box after a paste of " << size << ":\n"
                    << process.screen().dump();
        }
      }
      all.push_back(std::move(figures));
    }
    // The last paste goes into the report: the appraisal is finished and
    // the report file read back.
    if (!all.empty()) all.back().reportRight = reportHolds(process, korvelin.directory, box);
    // Appended after reportRight is set, so the report verdict lands on the last size's row and
    // the keys row comes last; with no sizes, no report is saved.
    all.push_back(std::move(keys));
  }
  // Numbers run on across peers and samples, so each new process is started on a file name not
  // used before in this run.
  int file = 0;
  for (const PastePeer& peer : peers) {
    if (!onPath(peer.argvBeforeFile.front())) {
      std::cerr << "bench: " << peer.name << " is not installed; left out of the paste rows\n";
      continue;
    }
    for (std::size_t size : sizes) {
      PasteFigures figures;
      figures.program = peer.name;
      figures.characters = size;
      const std::string text = notesText(size);
      for (int sample = 0; sample < samples; ++sample) {
        Launch launch = peerBase;
        launch.argv = peer.argvBeforeFile;
        launch.argv.push_back("notes-" + std::to_string(++file) + ".txt");
        PtyProcess process(launch);
        // A peer that draws nothing on start throws and ends the run.
        if (!process.awaitAnswer(kScreenQuiet, kPatience).firstAt) {
          throw std::runtime_error(peer.name + " showed nothing");
        }
        if (!peer.beforePaste.empty()) {
          process.send(peer.beforePaste);
          process.settle(kScreenQuiet, kPatience);
        }
        pasteOnce(process, text, figures);
      }
      all.push_back(std::move(figures));
    }
  }
  return all;
}

// nanoFor finds the nano row of the same size. Ratios go on every row whose name starts with
// "korvelin", including the keys row if nano has a row of its size. For example, medians of 1.2 ms
// against nano's 1.5 ms print "0.80×".
std::string pasteTable(const std::vector<PasteFigures>& figures) {
  std::string table =
      "| program | characters | bracketed | until quiet, median | CPU, median | bytes, median | "
      "writes, median | korvelin ÷ nano (time, CPU) | box right |\n"
      "|---|---|---|---|---|---|---|---|---|\n";
  const auto nanoFor = [&](std::size_t size) -> const PasteFigures* {
    for (const PasteFigures& f : figures) {
      if (f.program == "nano" && f.characters == size) return &f;
    }
    return nullptr;
  };
  std::string verdicts;
  for (const PasteFigures& f : figures) {
    std::string ratio = "";
    const PasteFigures* nano = nanoFor(f.characters);
    if (f.program.starts_with("korvelin") && nano != nullptr) {
      ratio = format("%.2f×", median(f.quietMicros) / median(nano->quietMicros)) + ", " +
              format("%.2f×", median(f.onCpuMicros) / median(nano->onCpuMicros));
    }
    // Empty when wrongScreens is -1; five samples with one wrong screen give "4 of 5".
    std::string right =
        f.wrongScreens < 0
            ? ""
            : std::to_string(static_cast<int>(f.quietMicros.size()) - f.wrongScreens) + " of " +
                  std::to_string(f.quietMicros.size());
    if (f.reportRight >= 0) right += f.reportRight == 1 ? "; the report too" : "; the report NOT";
    if (f.program == "korvelin" && nano != nullptr) {
      // A reportRight of -1 passes, so only the last size can fail on the report.
      const bool met = median(f.quietMicros) <= median(nano->quietMicros) &&
                       median(f.onCpuMicros) <= median(nano->onCpuMicros) && f.wrongScreens == 0 &&
                       f.reportRight != 0;
      verdicts += "- " + std::to_string(f.characters) +
                  " characters: time and CPU at or below nano's, the box (and for the last "
                  "size the report) exactly the text that fits: " +
                  (met ? "met" : "MISSED") + "\n";
    }
    table += "| " + f.program + " | " + std::to_string(f.characters) + " | " +
             (f.bracketed ? "yes" : "no") + " | " +
             format("%.3f ms", median(f.quietMicros) / 1000) + " | " +
             format("%.3f ms", median(f.onCpuMicros) / 1000) + " | " +
             format("%.0f", median(f.bytes)) + " | " + format("%.0f", median(f.writes)) + " | " +
             ratio + " | " + right + " |\n";
  }
  // The target section is added only when some "korvelin" row had a nano row to compare with.
  return table + (verdicts.empty() ? "" : "\nTarget (korvelin, bracketed):\n\n" + verdicts);
}

}  // namespace korvelin::bench
