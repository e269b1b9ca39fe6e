#pragma once
// Text from outside the program (the terminal's name, a file name) put into
// a message for the user's terminal or standard error.

#include <cstddef>
#include <string>
#include <string_view>

namespace korvelin {

// The longest stretch of outside text a message shows; a file or terminal
// name is far shorter, and anything longer is not worth a screenful.
inline constexpr std::size_t kMessageTextLimit = 64;

// `text` as it can be shown safely: printable ASCII stays; a backslash and
// every other byte (control characters, DEL, anything above 127) is written
// as \\ or \xNN, so no byte of it can move the cursor, retitle a window or
// change the terminal's state, and what was there can still be read. Only
// the first kMessageTextLimit bytes are shown; when more follow, "..." says
// that the text was cut.
std::string messageText(std::string_view text);

}  // namespace korvelin
