#pragma once
// Key texts and key codes, as the rest of the program sees the keyboard.

#include <cstdint>
#include <string>
#include <string_view>

namespace korvelin {

// Empty (no key), one character (an ordinary key, code 1-255), or code 0
// followed by a PC scan code (an extended key).
using KeyText = std::string;

// A signed 16-bit number made from a key text: the character code of an
// ordinary key, scan code x 256 of an extended one.
using KeyCode = std::int16_t;

namespace scan {
inline constexpr std::uint8_t F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65,
                              F8 = 66, F9 = 67, F10 = 68, F11 = 133, F12 = 134;
inline constexpr std::uint8_t Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79,
                              Down = 80, PgDn = 81, Ins = 82, Del = 83, CtrlLeft = 115,
                              CtrlRight = 116;
}  // namespace scan

inline KeyText extendedKey(std::uint8_t scanCode) {
  return KeyText{'\0', static_cast<char>(scanCode)};
}

// Reads the key text as a little-endian signed 16-bit number, with a code 0
// appended; so "A" gives 65, Up gives 18432, F12 gives -31232.
// Precondition: the text is not empty (an empty key text is a program error).
KeyCode keyCodeOf(std::string_view keyText);

namespace keycode {
inline constexpr KeyCode Backspace = 8, Enter = 13, CtrlQ = 17, CtrlY = 25, Esc = 27;
constexpr KeyCode extended(std::uint8_t scanCode) {
  return static_cast<KeyCode>(static_cast<std::uint16_t>(scanCode << 8));
}
inline constexpr KeyCode Home = extended(scan::Home), Up = extended(scan::Up),
                         Left = extended(scan::Left), Right = extended(scan::Right),
                         End = extended(scan::End), Down = extended(scan::Down),
                         Ins = extended(scan::Ins), Del = extended(scan::Del),
                         CtrlLeft = extended(scan::CtrlLeft), CtrlRight = extended(scan::CtrlRight);
}  // namespace keycode

}  // namespace korvelin
