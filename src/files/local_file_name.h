#pragma once
// File names made from typed text. Typed text is held in code page 437, as
// everything on the screen; a name on disk is listed by other programs in
// the character set of the user's locale.

#include <string>
#include <string_view>

#include "console/locale_codec.h"

namespace korvelin {

// The bytes of the file name for `text` (code page 437) in `codec`'s
// character set, written as the screen shows the text there: a character
// the locale has goes out as the locale writes it (É as two bytes in a
// UTF-8 locale, as one in ISO-8859-1), any other as the ASCII look-alike
// the screen shows for it. The plain C locale has only ASCII, so Éü makes
// "Eu" there, the name the user saw; raw code page 437 bytes would be no
// characters in any locale the program runs in. Never a control byte; a
// look-alike can be "/" (for ÷) or ".", so the result is what must be
// judged as a file name.
std::string localFileName(std::string_view text, const LocaleCodec& codec);

}  // namespace korvelin
