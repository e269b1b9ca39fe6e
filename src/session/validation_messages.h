#pragma once
// The two messages a refused answer is met with: shown, sounded, held for a
// second and erased, so the prompt can ask again on a clean row.

#include "console/console.h"

namespace korvelin {

// "NOT A VALID ENTRY - TRY AGAIN!" blinking at (23, 30), a tone, a pause of
// a second (a key ends it, unconsumed), then the message and answer erased.
void showInvalidEntry(Console& console);

// "NOT VALID - MUST BE A NUMBER" at (23, 20), likewise.
void showNotANumber(Console& console);

}  // namespace korvelin
