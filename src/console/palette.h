#pragma once
// The screen's palette: every colour pair the screens set, by name, so that
// a screen says what it shows (kInputBar) rather than two numbers.

namespace korvelin {

// A foreground 0-31 (16-31 blink) on a background 0-15 (8-15 show as 0-7),
// as Console::setColor takes them.
struct ColorPair {
  int foreground;
  int background;
};

// Light green on black: all ordinary text. Every other pair is set for a
// stretch and then this one again.
inline constexpr ColorPair kText{10, 0};
// White on red (background 12 shows as 4): input bars and the text typed
// into them.
inline constexpr ColorPair kInputBar{15, 12};
// The blinking pairs of the warnings and of the wait for a key.
inline constexpr ColorPair kBlinkingLightGreen{26, 0};
inline constexpr ColorPair kBlinkingLightBlue{25, 0};
// Brown, yellow and light blue on black, which only the comment screens use.
inline constexpr ColorPair kBrown{6, 0};
inline constexpr ColorPair kYellow{14, 0};
inline constexpr ColorPair kLightBlue{9, 0};

}  // namespace korvelin
