#pragma once
// The title screen that introduces the program and its five sections.

#include "console/console.h"

namespace korvelin {

// Draws the title screen and waits (blocking) for any key, which is consumed
// and otherwise ignored; the colours are 10 on 0 afterwards.
void showTitleScreen(Console& console);

}  // namespace korvelin
