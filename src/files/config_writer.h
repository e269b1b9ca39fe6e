#pragma once
// The bytes of the configuration file: the printer type on line 1, the
// company name on line 2, each ended by CR LF. Pure: no file, no console.

#include <string>
#include <string_view>

namespace korvelin {

// The company name as it is written on line 2, chosen so that the reader
// gives back the typed name (less the leading and trailing spaces that the
// reader always drops) wherever the field rules can carry it:
// - a name that holds a comma but no double quote is put in double quotes,
//   with its trailing spaces left outside them, so the comma no longer cuts
//   it ("Baker, Lane & Co." stays whole);
// - a name without a comma whose first character after its spaces is a
//   double quote gets a tab in front, so the reader takes it as it stands
//   instead of as a quoted field (a tab is not skipped like a space before
//   a field, and it is trimmed from the value like a leading space);
// - every other name is written exactly as typed, but for the tab below.
//   That includes a name with both a comma and a double quote, which no
//   field can carry whole: it reads back by the plain rule (a name the user
//   put in quotes himself loses them and keeps its comma; otherwise it is
//   cut at the comma). A leading double quote that no other one follows
//   gets the tab as well: as a quoted field it would run to the end of the
//   file and take the line end into the name; so the name is cut at the
//   comma.
// The reader drops NULs before anything else, so these choices look through
// them (a NUL before a leading double quote or among the trailing spaces);
// the NULs stay in the file. A Ctrl-Z ends the file wherever it stands: a
// name is cut there, and one that starts with it leaves no second field.
std::string companyNameField(std::string_view companyName);

// Line 1 and line 2 with their CR LF ends. The printer type is written as it
// is ("EPSON" or "IBM").
std::string configurationFileText(std::string_view printerType, std::string_view companyName);

}  // namespace korvelin
