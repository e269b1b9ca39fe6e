#include "korvelin_session.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <string_view>

#include "measure.h"
#include "proc_stats.h"

namespace korvelin::bench {

namespace {

// What xterm sends in keypad (application) mode, which the program turns on.
const std::string kEnter = "\r";
const std::string kEsc = "\x1b";
const std::string kHome = "\x1bOH";
const std::string kRight = "\x1bOC";
const std::string kCtrlY = "\x19";

constexpr int kAreaCount = 16;
constexpr int kAttendanceArea = 6;

constexpr std::array<std::string_view, 8> kCaptions{
    "(1) Employee Name:", "(2) Title",    "(3) Date Hired:", "(4) Soc. Security No.:",
    "(5) Department:",    "(6) Manager:", "(7) Reviewer:",   "(8) Reviewer's Title:"};
constexpr std::array<std::string_view, 8> kFields{
    "Jane Doe", "Fitter", "01-02-2003", "123-45-6789", "Works", "Bob Jones", "Cy Young", "VP"};

// Typed at the end of the first line of the comment editor, key by key.
constexpr std::string_view kEndOfLineText = "The quick brown fox jumps over the lazy dog and";
// Inserted after the tenth column of that line: it grows to 67 of its 69
// columns, so nothing re-wraps.
constexpr std::string_view kMidLineText = "0123456789abcdefghij";
// Exactly fills a 69-column line, its last column not a space, so one more
// character anywhere in it re-wraps the last word onto the next line.
const std::string kFullLine = [] {
  std::string text;
  for (int i = 0; i < 7; ++i) text += "abcdefgh ";
  return text + "abcdef";
}();
constexpr int kRewrapSamples = 20;

std::string repeated(const std::string& key, int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += key;
  return keys;
}

void waitFor(PtyProcess& process, std::string_view text) {
  std::string what(text);
  what.insert(what.begin(), '"');  // not "\"" + text: GCC 12 warns falsely (-Wrestrict)
  what += '"';
  process.awaitScreen([text](const VtScreen& screen) { return screen.shows(text); }, what,
                      kAnswerQuiet, kPatience);
}

// Types keys that the program answers in one go, and waits for the answer.
void typeAndSettle(PtyProcess& process, const std::string& keys) {
  process.send(keys);
  if (!process.awaitAnswer(kAnswerQuiet, kPatience).firstAt) {
    throw std::runtime_error("no answer; the screen shows:\n" + process.screen().dump());
  }
}

// The rating prompt of the next area: "Evaluation:" with no label behind it.
bool ratingPromptReady(const VtScreen& screen) {
  return screen.showsAt(22, 10, "Evaluation:") && screen.showsAt(22, 30, "          ");
}

void rateAreas(PtyProcess& process) {
  for (int area = 1; area <= kAreaCount; ++area) {
    if (area == kAttendanceArea) {
      waitFor(process, "No. Absences past year?");
      process.send("1" + kEnter);
      waitFor(process, "No. Tardies?");
      process.send("1" + kEnter);
    }
    process.awaitScreen(ratingPromptReady, "the rating prompt of area " + std::to_string(area),
                        kAnswerQuiet, kPatience);
    process.send("e" + kEnter);
    // The label shows for a second before the next area comes.
    process.awaitScreen([](const VtScreen& screen) { return !ratingPromptReady(screen); },
                        "the rating label", kAnswerQuiet, kPatience);
  }
}

void enterFields(PtyProcess& process) {
  for (std::size_t k = 0; k < kFields.size(); ++k) {
    process.send(std::string(kFields[k]) + kEnter);
    waitFor(process,
            k + 1 < kCaptions.size() ? kCaptions[k + 1] : "Do you need to change a field? (Y/N)");
  }
}

// The three kinds of typing in the editor's insert mode, on an empty
// first section.
void measureEditor(PtyProcess& process, ProgramFigures& figures) {
  for (char c : kEndOfLineText) measureKey(process, std::string(1, c), figures.editorEndOfLine);
  typeAndSettle(process, kHome + repeated(kRight, 10));
  for (char c : kMidLineText) measureKey(process, std::string(1, c), figures.editorMidLine);
  for (int i = 0; i < kRewrapSamples; ++i) {
    // Both lines emptied, the full line typed, the cursor into its middle.
    typeAndSettle(process, kCtrlY + kCtrlY + kFullLine + kHome + repeated(kRight, 30));
    measureKey(process, "x", figures.editorRewrap);
  }
}

// One appraisal from the title screen to "review another person?".
void appraise(PtyProcess& process, const SessionPlan& plan, ProgramFigures& figures,
              bool measureKeys) {
  waitFor(process, "Please press any key to continue.");
  process.send(" ");
  waitFor(process, kCaptions[0]);
  if (measureKeys) {
    figures.echo = measureEcho(process, "x", plan.echoRounds, plan.echoPerRound);
    figures.idle = measureIdle(process, plan.idleSeconds);
  }
  enterFields(process);
  process.send("n" + kEnter);
  rateAreas(process);
  process.awaitScreen(
      [](const VtScreen& screen) {
        return screen.shows("Overall evaluation:") &&
               screen.shows("Do you need to change a field? (Y/N)");
      },
      "the summary", kAnswerQuiet, kPatience);
  process.send("n" + kEnter);
  waitFor(process, "AREAS NEEDING IMPROVEMENT:");
  if (measureKeys) measureEditor(process, figures);
  measureKey(process, kEsc, figures.escape);
  waitFor(process, "COMMENTS REGARDING STRENGTHS");
  measureKey(process, kEsc, figures.escape);
  waitFor(process, "Please choose:");
  process.send("a" + kEnter);
  waitFor(process, "What are the initials of the employee");
  process.send("JD" + kEnter);
  // From the second appraisal on, JD.prn is there and may be replaced.
  process.awaitScreen(
      [](const VtScreen& screen) {
        return screen.shows("Replace it? (Y/N)") ||
               screen.shows("Do you want to review another person?");
      },
      "the completion screen", kAnswerQuiet, kPatience);
  if (!process.screen().shows("Do you want to review another person?")) {
    process.send("y" + kEnter);
    waitFor(process, "Do you want to review another person?");
  }
}

}  // namespace

void openCommentEditor(PtyProcess& process) {
  waitFor(process, "Please press any key to continue.");
  process.send(" ");
  waitFor(process, kCaptions[0]);
  enterFields(process);
  process.send("n" + kEnter);
  rateAreas(process);
  process.awaitScreen(
      [](const VtScreen& screen) {
        return screen.shows("Do you need to change a field? (Y/N)") &&
               screen.shows("Overall evaluation:");
      },
      "the summary", kAnswerQuiet, kPatience);
  process.send("n" + kEnter);
  waitFor(process, "AREAS NEEDING IMPROVEMENT:");
}

void measureKorvelinSession(const Launch& launch, const SessionPlan& plan,
                            ProgramFigures& figures) {
  PtyProcess process(launch);
  for (int n = 1; n <= plan.appraisals; ++n) {
    appraise(process, plan, figures, n == 1);
    if (n < plan.appraisals) {
      process.send("y" + kEnter);
    } else {
      figures.peakResidentKib = peakResidentKib(process.pid());
      // KORVELIN_BENCH_MAPS=1: where the resident memory is at this point.
      if (std::getenv("KORVELIN_BENCH_MAPS") != nullptr) {
        std::fprintf(stderr, "resident memory by mapping:\n%s",
                     residentByMapping(process.pid()).c_str());
      }
      process.send(kEnter);
    }
  }
  const std::optional<int> status = process.awaitExit(kPatience);
  if (!status) throw std::runtime_error("the program did not end after the last appraisal");
}

}  // namespace korvelin::bench
