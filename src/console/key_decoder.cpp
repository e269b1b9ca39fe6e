#include "console/key_decoder.h"

#include "console/cp437.h"

namespace korvelin {

namespace {

constexpr char kEsc = '\x1b';

bool inRange(char c, int low, int high) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= low && byte <= high;
}

DecodeResult keyOf(std::size_t length, KeyText key) {
  return DecodeResult{DecodeStatus::Key, length, std::move(key)};
}
DecodeResult drop(std::size_t length) { return DecodeResult{DecodeStatus::Drop, length, {}}; }
DecodeResult needMore() { return DecodeResult{DecodeStatus::NeedMore, 0, {}}; }

// A control sequence that no table entry names: skipped whole, up to its
// final byte, so its parameters do not arrive as typed characters.
DecodeResult unknownSequence(std::string_view bytes, std::size_t start) {
  std::size_t i = start;
  while (i < bytes.size()) {
    if (inRange(bytes[i], 0x40, 0x7E)) return drop(i + 1);
    if (!inRange(bytes[i], 0x20, 0x3F)) return drop(i);  // broken off: keep the odd byte
    ++i;
  }
  return needMore();
}

DecodeResult decodeEscape(std::string_view bytes, const KeyTable& table) {
  bool prefixOfEntry = false;
  for (const KeySequence& entry : table) {
    if (bytes.starts_with(entry.bytes)) return keyOf(entry.bytes.size(), extendedKey(entry.scanCode));
    if (std::string_view(entry.bytes).starts_with(bytes)) prefixOfEntry = true;
  }
  if (prefixOfEntry || bytes.size() == 1) return needMore();
  if (bytes[1] == '[') {
    // ESC [ [ x: the Linux console's function-key form.
    if (bytes.size() > 2 && bytes[2] == '[') return bytes.size() >= 4 ? drop(4) : needMore();
    return unknownSequence(bytes, 2);
  }
  if (bytes[1] == 'O') return unknownSequence(bytes, 2);
  // Esc followed at once by another key: the Esc key, then that key.
  return keyOf(1, KeyText(1, kEsc));
}

// The length of a UTF-8 character from its first byte; 0 for a byte that
// cannot start one.
std::size_t utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// Whether `byte` may follow `lead` at position `index`: overlong forms,
// surrogates and code points past U+10FFFF are refused.
bool validContinuation(unsigned char lead, std::size_t index, unsigned char byte) {
  if (index == 1) {
    if (lead == 0xE0) return byte >= 0xA0 && byte <= 0xBF;
    if (lead == 0xED) return byte >= 0x80 && byte <= 0x9F;
    if (lead == 0xF0) return byte >= 0x90 && byte <= 0xBF;
    if (lead == 0xF4) return byte >= 0x80 && byte <= 0x8F;
  }
  return byte >= 0x80 && byte <= 0xBF;
}

DecodeResult decodeUtf8(std::string_view bytes) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  const std::size_t length = utf8Length(lead);
  if (length == 0) return drop(1);
  char32_t codePoint = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return needMore();
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (!validContinuation(lead, i, byte)) return drop(i);
    codePoint = (codePoint << 6) | (byte & 0x3F);
  }
  const std::optional<std::uint8_t> code = cp437FromUnicode(codePoint);
  // A typed glyph of codes 1-31 or 127 (an arrow, a note) would arrive as a
  // control key (Esc, Enter, Backspace); it is dropped with the characters
  // that code page 437 does not have.
  if (!code || *code < 128) return drop(length);
  return keyOf(length, KeyText(1, static_cast<char>(*code)));
}

}  // namespace

KeyTable commonKeySequences() {
  const std::string csi = "\x1b[";
  const std::string ss3 = "\x1bO";
  KeyTable table = {
      {csi + "A", scan::Up},          {ss3 + "A", scan::Up},
      {csi + "B", scan::Down},        {ss3 + "B", scan::Down},
      {csi + "C", scan::Right},       {ss3 + "C", scan::Right},
      {csi + "D", scan::Left},        {ss3 + "D", scan::Left},
      {csi + "1~", scan::Home},       {csi + "H", scan::Home},
      {ss3 + "H", scan::Home},        {csi + "7~", scan::Home},
      {csi + "4~", scan::End},        {csi + "F", scan::End},
      {ss3 + "F", scan::End},         {csi + "8~", scan::End},
      {csi + "2~", scan::Ins},        {csi + "3~", scan::Del},
      {csi + "5~", scan::PgUp},       {csi + "6~", scan::PgDn},
      {csi + "1;5D", scan::CtrlLeft}, {ss3 + "d", scan::CtrlLeft},
      {csi + "5D", scan::CtrlLeft},   {csi + "1;5C", scan::CtrlRight},
      {ss3 + "c", scan::CtrlRight},   {csi + "5C", scan::CtrlRight},
      {ss3 + "P", scan::F1},          {ss3 + "Q", scan::F2},
      {ss3 + "R", scan::F3},          {ss3 + "S", scan::F4},
      {csi + "11~", scan::F1},        {csi + "12~", scan::F2},
      {csi + "13~", scan::F3},        {csi + "14~", scan::F4},
      {csi + "[A", scan::F1},         {csi + "[B", scan::F2},
      {csi + "[C", scan::F3},         {csi + "[D", scan::F4},
      {csi + "[E", scan::F5},         {csi + "15~", scan::F5},
      {csi + "17~", scan::F6},        {csi + "18~", scan::F7},
      {csi + "19~", scan::F8},        {csi + "20~", scan::F9},
      {csi + "21~", scan::F10},       {csi + "23~", scan::F11},
      {csi + "24~", scan::F12},
  };
  return table;
}

DecodeResult decodeKey(std::string_view bytes, const KeyTable& table) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  switch (first) {
    case 0x1B:
      return decodeEscape(bytes, table);
    case 0x7F:
    case 0x08:
      return keyOf(1, KeyText(1, '\x08'));
    case 0x0D:
    case 0x0A:
      return keyOf(1, KeyText(1, '\x0D'));
    case 0x00:
      // Ctrl-Space: a key text of code 0 alone would read as half an extended key.
      return drop(1);
    default:
      if (first < 0x80) return keyOf(1, KeyText(1, static_cast<char>(first)));
      return decodeUtf8(bytes);
  }
}

DecodeResult flushIncomplete(std::string_view bytes) {
  if (bytes[0] == kEsc) return keyOf(1, KeyText(1, kEsc));
  return drop(bytes.size());
}

std::vector<KeyText> takeKeys(std::string& pending, const KeyTable& table) {
  std::vector<KeyText> keys;
  while (!pending.empty()) {
    DecodeResult result = decodeKey(pending, table);
    if (result.status == DecodeStatus::NeedMore) break;
    if (result.status == DecodeStatus::Key) keys.push_back(std::move(result.key));
    pending.erase(0, result.length);
  }
  return keys;
}

std::vector<KeyText> takeKeysAfterWait(std::string& pending, const KeyTable& table) {
  std::vector<KeyText> keys;
  while (!pending.empty()) {
    DecodeResult result = flushIncomplete(pending);
    if (result.status == DecodeStatus::Key) keys.push_back(std::move(result.key));
    pending.erase(0, result.length);
    for (KeyText& key : takeKeys(pending, table)) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace korvelin
