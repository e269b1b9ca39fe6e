/*
 * Checks the text's length and dashes, looks its first two characters up in kMonthNames, and joins
 * that month's name, the day with a leading zero blanked, and the year.
 */
#include "files/date_line.h"

#include <stdexcept>

namespace korvelin {

std::string dateLineFor(std::string_view mmddyyyy) {
  if (mmddyyyy.size() != 10 || mmddyyyy[2] != '-' || mmddyyyy[5] != '-') {
    throw std::invalid_argument("not a MM-DD-YYYY date: " + std::string(mmddyyyy));
  }
  const std::string_view monthNumber = mmddyyyy.substr(0, 2);
  for (const MonthName& month : kMonthNames) {
    if (month.number != monthNumber) continue;
    std::string day(mmddyyyy.substr(3, 2));
    // Only the first place loses its zero: the zero of 10, 20 and 30 stays.
    if (day[0] == '0') day[0] = ' ';
    // For example, 03-07-2024 becomes "March  7, 2024". A month such as "13" matches no entry and
    // reaches the throw below.
    std::string line(month.name);
    line += ' ';
    line += day;
    line += ", ";
    line += mmddyyyy.substr(6, 4);
    return line;
  }
  throw std::invalid_argument("no month " + std::string(monthNumber) + " in " +
                              std::string(mmddyyyy));
}

}  // namespace korvelin
