#pragma once
// Today's date in the one long form every heading and the report show:
// the month's name, the day in two places, the year ("January  5, 1990").

#include <array>
#include <string>
#include <string_view>

namespace korvelin {

struct MonthName {
  std::string_view number;  // two digits, as the date text spells the month
  std::string_view name;
};

inline constexpr std::array<MonthName, 12> kMonthNames{{
    {"01", "January"},
    {"02", "February"},
    {"03", "March"},
    {"04", "April"},
    {"05", "May"},
    {"06", "June"},
    {"07", "July"},
    {"08", "August"},
    {"09", "September"},
    {"10", "October"},
    {"11", "November"},
    {"12", "December"},
}};

// The long form of a "MM-DD-YYYY" date: month name, one space, the day with a
// leading zero turned into a space, ", ", the year. The day always takes two
// places, so days 1-9 leave two spaces after the month. A text that is not a
// date of that shape is a program error (std::invalid_argument).
std::string dateLineFor(std::string_view mmddyyyy);

}  // namespace korvelin
