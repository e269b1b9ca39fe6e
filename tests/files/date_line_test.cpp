#include "files/date_line.h"

#include <gtest/gtest.h>

namespace korvelin {
namespace {

struct DateCase {
  const char* today;
  const char* dateLine;
};

TEST(DateLine, LongFormOfEveryMonthAndTheDayPlaces) {
  const DateCase cases[] = {
      {"01-05-1990", "January  5, 1990"},  // a leading zero becomes a space
      {"12-25-1990", "December 25, 1990"},
      {"10-10-2000", "October 10, 2000"},    // the zero in the second place stays
      {"09-30-1999", "September 30, 1999"},  // the longest form, 18 characters
      {"05-01-2024", "May  1, 2024"},        // the shortest, 12 characters
      {"02-29-2024", "February 29, 2024"},
      {"03-20-2024", "March 20, 2024"},
      {"04-09-2024", "April  9, 2024"},
      {"06-15-2024", "June 15, 2024"},
      {"07-04-2024", "July  4, 2024"},
      {"08-31-2024", "August 31, 2024"},
      {"11-11-2024", "November 11, 2024"},
  };
  for (const DateCase& c : cases) {
    SCOPED_TRACE(c.today);
    EXPECT_EQ(dateLineFor(c.today), c.dateLine);
  }
}

TEST(DateLine, RefusesTextsThatAreNoDate) {
  for (const char* text : {"13-01-2024", "00-01-2024", "1-5-1990", "", "01/05/1990"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(dateLineFor(text), std::invalid_argument);
  }
}

}  // namespace
}  // namespace korvelin
