#pragma once
// The capability strings of the terminal types people run the program on,
// as Debian's terminfo gives them (padding removed), so renderer tests need
// no terminfo database. xterm-256color is in xterm_capabilities.h.

#include "console/terminal_renderer.h"

namespace korvelin::testing {

// What every one of them has: am in an 80-column window, cursor address,
// carriage return, backspace and line feed moves, bold and blink.
inline TerminalCapabilities vt100Family() {
  TerminalCapabilities caps;
  caps.clearScreen = "\x1b[H\x1b[J";
  caps.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  // One-character strings are assigned as characters: GCC 12 at -O3 takes
  // the literal's copy for an overlapping one and warns (-Wrestrict).
  caps.carriageReturn = '\r';
  caps.cursorLeft = '\b';
  caps.cursorDown = '\n';
  caps.clearToLineEnd = "\x1b[K";
  caps.insertCharacters = "\x1b[%p1%d@";
  caps.deleteCharacters = "\x1b[%p1%dP";
  caps.deleteCharacter = "\x1b[P";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.reverse = "\x1b[7m";
  caps.hideCursor = "\x1b[?25l";
  caps.showCursor = "\x1b[?25h";
  caps.wrapsAfterLastColumn = true;
  return caps;
}

// A DEC VT220: no colours at all.
inline TerminalCapabilities vt220() {
  TerminalCapabilities caps = vt100Family();
  caps.eraseCharacters = "\x1b[%p1%dX";
  caps.resetAttributes = "\x1b[m\x1b(B";
  caps.alternateCharsetOn = "\x1b(0";
  caps.alternateCharsetOff = "\x1b(B";
  caps.colours = -1;
  return caps;
}
inline constexpr const char* kVt220Acsc = "``aaffggjjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// The Linux console: eight colours, erasing in the background colour.
inline TerminalCapabilities linuxConsoleType() {
  TerminalCapabilities caps = vt100Family();
  caps.columnAddress = "\x1b[%i%p1%dG";
  caps.eraseCharacters = "\x1b[%p1%dX";
  caps.insertCharacter = "\x1b[@";
  caps.resetAttributes = "\x1b[m\x0f";
  caps.setForeground = "\x1b[3%p1%dm";
  caps.setBackground = "\x1b[4%p1%dm";
  caps.hideCursor = "\x1b[?25l\x1b[?1c";
  caps.showCursor = "\x1b[?25h\x1b[?0c";
  caps.veryVisibleCursor = "\x1b[?25h\x1b[?8c";
  caps.alternateCharsetOn = "\x0e";
  caps.alternateCharsetOff = "\x0f";
  caps.colours = 8;
  caps.backColourErase = true;
  return caps;
}
inline constexpr const char* kLinuxAcsc =
    "++,,--..00``aaffgghhiijjkkllmmnnooppqqrrssttuuvvwwxxyyzz{{||}}~~";

// xterm: eight colours, cursor styles.
inline TerminalCapabilities xterm8() {
  TerminalCapabilities caps = vt100Family();
  caps.clearScreen = "\x1b[H\x1b[2J";
  caps.columnAddress = "\x1b[%i%p1%dG";
  caps.eraseCharacters = "\x1b[%p1%dX";
  caps.resetAttributes = "\x1b(B\x1b[m";
  caps.setForeground = "\x1b[3%p1%dm";
  caps.setBackground = "\x1b[4%p1%dm";
  caps.showCursor = "\x1b[?12l\x1b[?25h";
  caps.veryVisibleCursor = "\x1b[?12;25h";
  caps.cursorStyle = "\x1b[%p1%d q";
  caps.alternateCharsetOn = "\x1b(0";
  caps.alternateCharsetOff = "\x1b(B";
  caps.colours = 8;
  caps.backColourErase = true;
  return caps;
}

// GNU screen (and tmux panes that use its entry): 256 colours, no erasing
// in the background colour.
inline TerminalCapabilities screen256() {
  TerminalCapabilities caps = vt100Family();
  caps.columnAddress = "\x1b[%i%p1%dG";
  caps.resetAttributes = "\x1b[m\x0f";
  caps.setForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.setBackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  caps.showCursor = "\x1b[34h\x1b[?25h";
  caps.veryVisibleCursor = "\x1b[34l";
  caps.alternateCharsetOn = "\x0e";
  caps.alternateCharsetOff = "\x0f";
  caps.colours = 256;
  return caps;
}

}  // namespace korvelin::testing
