#pragma once
// The report as a plain UTF-8 text file (XY.txt beside XY.prn), for reading
// and editing anywhere: the same lines as the printed report, without the
// printer's codes.

#include <string>
#include <string_view>

namespace korvelin {

// The text of the report whose bytes (code page 437, as written to the
// report file or sent to the printer) are `reportBytes`: every line it
// prints, in UTF-8, each ended by LF alone. Nothing is broken for length or
// page; the double-strike codes, the printer set-up codes and the closing
// form feed (with its line) are left out, and a tab is the spaces it prints
// as. Spaces at the ends of lines stay, as in the report.
std::string reportText(std::string_view reportBytes);

}  // namespace korvelin
