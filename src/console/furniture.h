#pragma once
// Boxes, centred headings and row blanking that give the screens their
// shared look. Built on Console operations alone.

#include <cstdint>
#include <string_view>

#include "console/console.h"

namespace korvelin {

// Clears the screen and draws a 79-column double-line box from row `top`
// with `innerRows` blank rows inside; the cursor ends at column 1 below it.
void drawScreenBox(Console& console, int top, int innerRows);

// A double-line box at the given corners, drawn with the cursor hidden; the
// inside is blanked, nothing outside is touched.
void drawBox(Console& console, int top, int left, int bottom, int right);

// Writes the spaces that centre a text of this length in 77 columns (halves
// to even). The caller then writes the text.
void writeCentringSpaces(Console& console, std::string_view text);

void clearRows15To22(Console& console);
void clearRows22To23(Console& console);

// Runs of spaces the screens blank with.
inline constexpr std::string_view kSpaces12 = "            ";
inline constexpr std::string_view kSpaces35 = "                                   ";
inline constexpr std::string_view kSpaces42 = "                                          ";
inline constexpr std::string_view kSpaces72 =
    "                                                                        ";
inline constexpr std::string_view kSpaces79 =
    "                                                                               ";

}  // namespace korvelin
