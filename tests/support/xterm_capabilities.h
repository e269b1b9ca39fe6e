#pragma once
// The capability strings of xterm-256color as data, so renderer tests need no
// terminal and no terminfo database.

#include "console/terminal_renderer.h"

namespace korvelin::testing {

// The capabilities of xterm-256color, in an 80-column window.
inline TerminalCapabilities xterm256() {
  TerminalCapabilities caps;
  caps.clearScreen = "\x1b[H\x1b[2J";
  caps.cursorAddress = "\x1b[%i%p1%d;%p2%dH";
  caps.columnAddress = "\x1b[%i%p1%dG";
  // One-character strings are assigned as characters: GCC 12 at -O3 takes
  // the literal's copy for an overlapping one and warns (-Wrestrict).
  caps.carriageReturn = '\r';
  caps.resetAttributes = "\x1b(B\x1b[m";
  caps.setForeground = "\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m";
  caps.setBackground = "\x1b[%?%p1%{8}%<%t4%p1%d%e%p1%{16}%<%t10%p1%{8}%-%d%e48;5;%p1%d%;m";
  caps.bold = "\x1b[1m";
  caps.blink = "\x1b[5m";
  caps.hideCursor = "\x1b[?25l";
  caps.showCursor = "\x1b[?12l\x1b[?25h";
  caps.veryVisibleCursor = "\x1b[?12;25h";
  caps.cursorStyle = "\x1b[%p1%d q";
  caps.alternateCharsetOn = "\x1b(0";
  caps.alternateCharsetOff = "\x1b(B";
  caps.colours = 256;
  caps.wrapsAfterLastColumn = true;
  return caps;
}

// xterm-256color with what it offers beyond that for cheaper frames: erasing
// in the background colour (bce, ech, el), backspace and line feed moves,
// inserting and deleting characters.
inline TerminalCapabilities xterm256Erasing() {
  TerminalCapabilities caps = xterm256();
  caps.cursorLeft = '\b';
  caps.cursorDown = '\n';
  caps.eraseCharacters = "\x1b[%p1%dX";
  caps.clearToLineEnd = "\x1b[K";
  caps.insertCharacters = "\x1b[%p1%d@";
  caps.deleteCharacters = "\x1b[%p1%dP";
  caps.deleteCharacter = "\x1b[P";
  caps.backColourErase = true;
  return caps;
}

}  // namespace korvelin::testing
