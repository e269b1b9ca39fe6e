/*
 * Packs the first two bytes of a key text into a KeyCode, low byte first.
 */
#include "console/key.h"

#include <stdexcept>

namespace korvelin {

KeyCode keyCodeOf(std::string_view keyText) {
  if (keyText.empty()) throw std::invalid_argument("keyCodeOf: empty key text");
  const auto low = static_cast<std::uint8_t>(keyText[0]);
  // Bytes past the second are ignored.
  const auto high = keyText.size() > 1 ? static_cast<std::uint8_t>(keyText[1]) : std::uint8_t{0};
  return static_cast<KeyCode>(static_cast<std::uint16_t>(low | (high << 8)));
}

}  // namespace korvelin
