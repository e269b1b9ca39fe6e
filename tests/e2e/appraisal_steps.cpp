/*
 * Helpers for end-to-end tests that drive the program in a tmux terminal. Some build the texts the
 * program is expected to show, such as rating labels, date lines, description lines and centred
 * headings. The others wait for each prompt, with its cursor position, before typing that stage's
 * answers, in the order the program asks: title screen, vital statistics, area ratings, summary,
 * comments, output choice and initials. Waiting first keeps keys from reaching an earlier prompt.
 * runToOutputChoice chains the stages with ASSERT_NO_FATAL_FAILURE, so a failed wait stops the run
 * there.
 */
#include "e2e/appraisal_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <stdexcept>

namespace korvelin::e2e {

namespace {

// Two keys typed right behind a rating's Enter. The first ends the
// one-second pause in which the rating's label is shown; since that pause
// leaves the key waiting, the next area's description halts on it before its
// first line, and the second key lets the description go on. Both are
// discarded, so nothing reaches a prompt. This is how a practised user
// hurries through the areas, and it holds however the keys are split into
// reads: they come after the Enter, which no pause can overtake.
constexpr std::string_view kEndPauseAndResume = "  ";

// Indexed by month - 1; at() throws for a month outside 1-12.
constexpr std::array<std::string_view, 12> kMonthNames{
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

// Appended to failing assertions so the log shows the whole screen seen at that point.
std::string failureScreen(const TmuxTerminal& terminal) { return terminal.capture().dump(); }

}  // namespace

// Each label is padded to 13 characters, and either case of the letter is accepted.
std::string_view shortLabelOf(char letter) {
  switch (letter) {
    case 'E':
    case 'e':
      return "Excellent    ";
    case 'V':
    case 'v':
      return "Very Good    ";
    case 'G':
    case 'g':
      return "Good         ";
    case 'F':
    case 'f':
      return "Fair         ";
    case 'U':
    case 'u':
      return "Unacceptable ";
    default:
      throw std::invalid_argument("no rating letter");
  }
}

std::string dateLineFor(int year, int month, int day) {
  std::string dayText = std::to_string(day);
  // Single-digit days get a leading space, so a day of 7 becomes " 7" and takes the same width as
  // two digits.
  if (dayText.size() < 2) dayText = " " + dayText;
  return std::string(kMonthNames.at(static_cast<std::size_t>(month - 1))) + " " + dayText + ", " +
         std::to_string(year);
}

std::string todaysDateLine() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_year counts from 1900 and tm_mon from 0, hence the corrections.
  return dateLineFor(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

std::vector<std::string> descriptionLines(std::string_view fileStem) {
  const std::string bytes =
      readFile(std::filesystem::path(KORVELIN_DATA_DIR) / (std::string(fileStem) + ".REV"));
  std::vector<std::string> lines;
  std::size_t start = 0;
  // Splits on CRLF. A trailing CRLF adds no empty last line, because the loop stops once start
  // reaches the end; empty lines inside are kept, and an empty file gives no lines.
  while (start < bytes.size()) {
    const std::size_t end = bytes.find("\r\n", start);
    if (end == std::string::npos) {
      lines.push_back(bytes.substr(start));
      break;
    }
    lines.push_back(bytes.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

std::string centredHeading(const std::string& text) {
  // For example, 10 characters give 33.5 and so 34 spaces, and 12 give 32.5 and so 32; texts
  // longer than 77 get no spaces.
  const double room = (77.0 - static_cast<double>(text.size())) / 2.0;
  const long spaces = std::max(0L, std::lrint(room));  // to nearest, halves to even
  return std::string(static_cast<std::size_t>(spaces), ' ') + text;
}

std::string padded(std::string_view text, std::size_t width) {
  std::string out(text);
  if (out.size() < width) out.append(width - out.size(), ' ');
  return out;
}

std::optional<ShownScreen> waitForScreen(const TmuxTerminal& terminal,
                                         const std::function<bool(const ShownScreen&)>& ready,
                                         std::chrono::milliseconds timeout) {
  std::optional<ShownScreen> seen;
  // seen is set only when ready accepts a screen, so an empty result means the wait ran out.
  terminal.waitFor(
      [&](const ShownScreen& screen) {
        if (!ready(screen)) return false;
        seen = screen;
        return true;
      },
      timeout);
  return seen;
}

bool cursorAt(const ShownScreen& screen, int row, int column) {
  return screen.cursorRow == row && screen.cursorColumn == column;
}

bool showsAt(const ShownScreen& screen, int row, int column, std::string_view text) {
  // Every glyph the program shows here is one cell; ASCII texts compare
  // byte for byte.
  return screen.text(row, column, static_cast<int>(text.size())) == text;
}

bool showsRatingPrompt(const ShownScreen& screen, int area) {
  const std::vector<std::string> lines =
      descriptionLines(kAreaFileStems.at(static_cast<std::size_t>(area - 1)));
  // Row 15 holds the description's first line, which the shipped files leave
  // empty and the attendance questions write over.
  for (std::size_t i = 1; i < lines.size(); ++i) {
    // Description lines from the second onward are compared with rows 16 and below.
    if (screen.text(15 + static_cast<int>(i)) != padded(lines[i])) return false;
  }
  return screen.text(22, 1, 30) == padded("         Evaluation: ", 30) &&
         cursorAt(screen, 22, 30) && screen.text(22, 30, 1) == " " && screen.text(23) == padded("");
}

void passTitleScreen(TmuxTerminal& terminal) {
  ASSERT_TRUE(terminal.waitForText(" Please press any key to continue."))
      << failureScreen(terminal);
  terminal.type("x");
}

void fillVitalStatistics(TmuxTerminal& terminal, const VitalStatistics& fields) {
  for (std::size_t k = 0; k < fields.size(); ++k) {
    // Field k is on row 2(k + 1) + 2, so the first is on row 4 and the second on row 6; the
    // visible cursor at column 40 shows the field is ready for input.
    const int row = 2 * static_cast<int>(k + 1) + 2;
    ASSERT_TRUE(terminal.waitFor([&](const ShownScreen& screen) {
      return cursorAt(screen, row, 40) && screen.cursorVisible;
    })) << "field "
        << k + 1 << "\n"
        << failureScreen(terminal);
    terminal.type(fields[k] + "\r");
  }
}

void acceptVitalStatistics(TmuxTerminal& terminal, bool hurry) {
  ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
    return showsAt(screen, 22, 5, "Do you need to change a field? (Y/N)") &&
           cursorAt(screen, 22, 45);
  })) << failureScreen(terminal);
  // With hurry, the two extra keys end the label pause and resume the first area's description.
  terminal.type("N\r" + std::string(hurry ? kEndPauseAndResume : ""));
}

void typeRating(TmuxTerminal& terminal, char letter, bool hurry) {
  terminal.type(std::string(1, letter) + "\r" + std::string(hurry ? kEndPauseAndResume : ""));
}

void rateAreas(TmuxTerminal& terminal, const AreaAnswers& answers, int first, int last,
               bool hurryAfterLast) {
  for (int area = first; area <= last; ++area) {
    SCOPED_TRACE("area " + std::to_string(area));
    // The attendance area asks for absences and tardies on row 15 before its rating prompt.
    if (area == kAttendanceArea) {
      ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
        return showsAt(screen, 15, 15, "No. Absences past year?") && cursorAt(screen, 15, 41);
      })) << failureScreen(terminal);
      terminal.type(answers.absences + "\r");
      ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
        return showsAt(screen, 15, 50, "No. Tardies?") && cursorAt(screen, 15, 64);
      })) << failureScreen(terminal);
      terminal.type(answers.timesLate + "\r");
    }
    ASSERT_TRUE(terminal.waitFor([&](const ShownScreen& screen) {
      return showsRatingPrompt(screen, area);
    })) << failureScreen(terminal);
    // hurryAfterLast is false from runToOutputChoice, so no extra keys follow the last rating and
    // reach the summary's prompt.
    typeRating(terminal, answers.letters.at(static_cast<std::size_t>(area - 1)),
               area < last || hurryAfterLast);
  }
}

void leaveSummary(TmuxTerminal& terminal) {
  ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
    return showsAt(screen, 15, 18, "Do you need to change a field? (Y/N)") &&
           cursorAt(screen, 15, 55);
  })) << failureScreen(terminal);
  terminal.type("N\r");
}

void writeComments(TmuxTerminal& terminal, std::string_view improvement, std::string_view strengths,
                   const std::vector<std::string>& beforeEsc) {
  ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
    return showsAt(screen, 1, 5, "AREAS NEEDING IMPROVEMENT:") && cursorAt(screen, 5, 7);
  })) << failureScreen(terminal);
  if (!improvement.empty()) terminal.type(std::string(improvement));
  // Escape ends each comment page; keys in beforeEsc are pressed on the strengths page first.
  terminal.press("Escape");
  ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
    return showsAt(screen, 1, 5, "COMMENTS REGARDING STRENGTHS") && cursorAt(screen, 5, 7);
  })) << failureScreen(terminal);
  if (!strengths.empty()) terminal.type(std::string(strengths));
  for (const std::string& key : beforeEsc) terminal.press(key);
  terminal.press("Escape");
}

void runToOutputChoice(TmuxTerminal& terminal, const VitalStatistics& fields,
                       const AreaAnswers& answers) {
  ASSERT_NO_FATAL_FAILURE(passTitleScreen(terminal));
  ASSERT_NO_FATAL_FAILURE(fillVitalStatistics(terminal, fields));
  ASSERT_NO_FATAL_FAILURE(acceptVitalStatistics(terminal, true));
  ASSERT_NO_FATAL_FAILURE(rateAreas(terminal, answers, 1, 16, false));
  ASSERT_NO_FATAL_FAILURE(leaveSummary(terminal));
  ASSERT_NO_FATAL_FAILURE(writeComments(terminal, "", ""));
  // The listing stays a second; the output choice follows it.
  ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
    return showsAt(screen, 12, 5, "Choice ") && cursorAt(screen, 12, 14);
  })) << failureScreen(terminal);
}

void chooseOutput(TmuxTerminal& terminal, std::string_view choice, std::string_view initials) {
  terminal.type(std::string(choice) + "\r");
  ASSERT_TRUE(terminal.waitFor([](const ShownScreen& screen) {
    return showsAt(screen, 10, 5, "What are the initials of the employee ? ") &&
           cursorAt(screen, 10, 45);
  })) << failureScreen(terminal);
  // Initials are typed only once their prompt and cursor are shown.
  terminal.type(std::string(initials) + "\r");
}

}  // namespace korvelin::e2e
