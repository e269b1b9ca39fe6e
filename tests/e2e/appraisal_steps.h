#pragma once
// The steps of an appraisal as a user takes them at the terminal: each step
// waits until its screen is up before it types, and the screen facts the
// steps rely on (today's date line, the shipped description texts).

#include <array>
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/tmux_terminal.h"

namespace korvelin::e2e {

// The sixteen areas' description file stems, in area order.
inline constexpr std::array<std::string_view, 16> kAreaFileStems{
    "KNOW",     "QUALITY",  "QUANTITY", "DEPEND",   "COMMUN",   "ATTEND",   "EDUCATE", "COOPERAT",
    "DECISION", "INNOVATE", "LEADER",   "PLANNING", "ATTITUDE", "PHYSICAL", "APPEAR",  "HOUSE"};
inline constexpr int kAttendanceArea = 6;

// The 13-character label a rating letter (either case) is shown and
// reported with.
std::string_view shortLabelOf(char letter);

// The date as the program heads its screens and report with it: month name,
// a space, the day in two characters (a space before a single digit), ", ",
// the year. "January  5, 1990".
std::string dateLineFor(int year, int month, int day);
// The same for the local date now.
std::string todaysDateLine();

// The lines of a shipped description file, without their CR LF ends.
std::vector<std::string> descriptionLines(std::string_view fileStem);

// The leading spaces a box heading is centred with, then the heading: half
// of what 77 columns leave, halves to even.
std::string centredHeading(const std::string& text);

// `text` followed by spaces up to `width` characters.
std::string padded(std::string_view text, std::size_t width = 80);

// Waits for a screen that satisfies `ready` and gives back that very
// capture, so a screen that lasts only a second is checked as it was seen.
std::optional<ShownScreen> waitForScreen(
    const TmuxTerminal& terminal, const std::function<bool(const ShownScreen&)>& ready,
    std::chrono::milliseconds timeout = std::chrono::seconds(10));

bool cursorAt(const ShownScreen& screen, int row, int column);

// Row `row` from `column` on reads `text` (UTF-8, as shown).
bool showsAt(const ShownScreen& screen, int row, int column, std::string_view text);

// Row 15 on shows the area's description, row 22 the rating prompt with the
// cursor in its empty answer field, and row 23 no message.
bool showsRatingPrompt(const ShownScreen& screen, int area);

// The eight vital statistics in entry order: name, title, date hired, social
// security number, department, manager, reviewer, reviewer's title.
using VitalStatistics = std::array<std::string, 8>;

// What the user types for the sixteen areas.
struct AreaAnswers {
  std::string letters;  // one rating letter per area, area 1 first
  std::string absences = "0";
  std::string timesLate = "0";
};

// The title screen is up: a key goes on.
void passTitleScreen(TmuxTerminal& terminal);
// Types the eight fields, each when its input bar holds the cursor.
void fillVitalStatistics(TmuxTerminal& terminal, const VitalStatistics& fields);
// Answers N to the correction question. With `hurry`, the keys that end the
// one-second acceptance pause and the halt they cause in the first area's
// description follow at once.
void acceptVitalStatistics(TmuxTerminal& terminal, bool hurry);
// Types a rating for the area whose prompt is up. With `hurry` the keys
// that cut short the pause after it follow (only when another area follows).
void typeRating(TmuxTerminal& terminal, char letter, bool hurry);
// Rates areas `first` to `last`, each when its prompt is up, answering the
// attendance questions under area 6. With `hurryAfterLast` the pause after
// the last rating is cut short as after the others (only when another area
// follows it).
void rateAreas(TmuxTerminal& terminal, const AreaAnswers& answers, int first, int last,
               bool hurryAfterLast);
// Waits for the summary's question and answers N.
void leaveSummary(TmuxTerminal& terminal);
// Types `improvement` into the first comment section and `strengths` into
// the second, ending each with Esc; `beforeEsc` names tmux keys pressed in
// the strengths section after its text.
void writeComments(TmuxTerminal& terminal, std::string_view improvement, std::string_view strengths,
                   const std::vector<std::string>& beforeEsc = {});

// All of the above from the title screen to the output choice screen, for a
// directory that already holds the configuration.
void runToOutputChoice(TmuxTerminal& terminal, const VitalStatistics& fields,
                       const AreaAnswers& answers);

// Answers the output choice and the initials prompt.
void chooseOutput(TmuxTerminal& terminal, std::string_view choice, std::string_view initials);

}  // namespace korvelin::e2e
