#pragma once
// The question asked before a report replaces an earlier file of its name.

#include <string_view>

#include "console/console.h"

namespace korvelin {

// Below the initials prompt, after an empty row: "XY.prn already exists.
// Replace it? (Y/N)" with the answer read by a line entry after it. True
// only when the answer's last character is Y or y.
bool agreesToReplace(Console& console, std::string_view fileName);

}  // namespace korvelin
