#pragma once
// The description file each performance area is introduced by, shown from
// row 15 of the evaluation screen, and the screen that tells the user when
// such a file cannot be read.

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"

namespace korvelin {

// Shows the file `fileStem` + ".REV" line by line from row 15. The file is
// looked for in the working directory, then among the shipped files (see
// files/description_places.h), in each by its exact name, else by the same
// name in other letter case. It is shown in the colours in force. A key
// pressed before a line halts the display until another key; both keys are
// discarded. Ends with the cursor at column 1 below the last line shown, the
// file closed.
// Throws FileFailure (policy DescriptionFile) when the file is missing or
// cannot be read, and QuitRequested on F2.
void showAreaDescription(Console& console, std::string_view fileStem);

// The three lines of the missing-files screen; the user must still be able to
// read them after the program has ended.
inline constexpr std::array<std::string_view, 3> kMissingFilesLines{
    "FILES ARE NOT IN THIS DIRECTORY",
    "Please locate the 16 files associated with this",
    "this program, move them to this directory and restart.",
};

// The lines that name the places looked in (see descriptionPlaces()), one
// per place: "Looked in:  <first>", then "and in:     <second>".
std::vector<std::string> missingFilesPlaceLines(const std::vector<std::string>& places);

// Shows the missing-files screen: the three lines above, then from row 15 the
// places looked in, each on a row of its own, a long one shortened at its
// start to fit. Waits two seconds (less when a key is pressed). The caller
// then ends the program, leaving the screen as it is.
void showMissingFilesAndEnd(Console& console, const std::vector<std::string>& places);

}  // namespace korvelin
