/*
 * Both messages follow one sequence: show the warning, sound a tone, blank the typed answer on row
 * 15 from column 18, pause a second, then erase the warning row and the row above it, so the
 * prompt can ask again.
 */
#include "session/validation_messages.h"

#include <string>

#include "console/furniture.h"
#include "console/palette.h"

namespace korvelin {

void showInvalidEntry(Console& console) {
  // This message keeps its blinking colour until the pause is over.
  console.moveCursor(23, 30);
  console.setColor(kBlinkingLightGreen);
  console.writeLine("NOT A VALID ENTRY - TRY AGAIN!");
  // playTone returns at once, so the blanking and the pause run while the tone is still sounding.
  console.playTone(999, 4);
  console.moveCursor(15, 18);
  console.writeLine(std::string(kSpaces12) + std::string(kSpaces42));
  console.pauseSeconds(1);
  console.moveCursor(23, 30);
  console.setColor(kText);
  console.writeLine(kSpaces42);
  console.moveCursor(22, 30);
  console.writeLine(kSpaces42);
}

void showNotANumber(Console& console) {
  console.moveCursor(23, 20);
  console.setColor(kBlinkingLightBlue);
  console.writeLine("NOT VALID - MUST BE A NUMBER");
  console.setColor(kText);
  console.playTone(999, 4);
  console.moveCursor(15, 18);
  console.writeLine(std::string(kSpaces12) + std::string(kSpaces42));
  // A key pressed here ends the pause early and is left queued for the prompt that asks again.
  console.pauseSeconds(1);
  console.moveCursor(23, 20);
  console.setColor(kText);
  console.writeLine(kSpaces42);
  console.moveCursor(22, 20);
  console.writeLine(kSpaces42);
}

}  // namespace korvelin
