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
    if (bytes.starts_with(entry.bytes))
      return keyOf(entry.bytes.size(), extendedKey(entry.scanCode));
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

DecodeResult refuse(std::size_t length) { return DecodeResult{DecodeStatus::Refused, length, {}}; }

// A typed character from 128 up, in the locale's character set, as its
// code-page-437 code.
DecodeResult decodeCharacter(std::string_view bytes, const LocaleCodec& codec) {
  const CharacterDecode character = codec.decode(bytes);
  switch (character.status) {
    case CharacterDecode::Status::Incomplete:
      return needMore();
    case CharacterDecode::Status::Invalid:
      return refuse(character.length);
    case CharacterDecode::Status::Character:
      break;
  }
  // C1 control codes are no typed characters (an 8-bit terminal's control
  // sequence introducers, say): skipped without a sound.
  if (character.character >= 0x80 && character.character <= 0x9F) return drop(character.length);
  const std::optional<std::uint8_t> code = cp437FromUnicode(character.character);
  // A typed glyph of codes 1-31 or 127 (an arrow, a note) would arrive as a
  // control key (Esc, Enter, Backspace): refused like the characters that
  // code page 437 does not have, never stored as another one.
  if (!code || *code < 128) return refuse(character.length);
  return keyOf(character.length, KeyText(1, static_cast<char>(*code)));
}

}  // namespace

KeyTable commonKeySequences() {
  const std::string csi = "\x1b[";
  const std::string ss3 = "\x1bO";
  KeyTable table = {
      {csi + "A", scan::Up},        {ss3 + "A", scan::Up},         {csi + "B", scan::Down},
      {ss3 + "B", scan::Down},      {csi + "C", scan::Right},      {ss3 + "C", scan::Right},
      {csi + "D", scan::Left},      {ss3 + "D", scan::Left},       {csi + "1~", scan::Home},
      {csi + "H", scan::Home},      {ss3 + "H", scan::Home},       {csi + "7~", scan::Home},
      {csi + "4~", scan::End},      {csi + "F", scan::End},        {ss3 + "F", scan::End},
      {csi + "8~", scan::End},      {csi + "2~", scan::Ins},       {csi + "3~", scan::Del},
      {csi + "5~", scan::PgUp},     {csi + "6~", scan::PgDn},      {csi + "1;5D", scan::CtrlLeft},
      {ss3 + "d", scan::CtrlLeft},  {csi + "5D", scan::CtrlLeft},  {csi + "1;5C", scan::CtrlRight},
      {ss3 + "c", scan::CtrlRight}, {csi + "5C", scan::CtrlRight}, {ss3 + "P", scan::F1},
      {ss3 + "Q", scan::F2},        {ss3 + "R", scan::F3},         {ss3 + "S", scan::F4},
      {csi + "11~", scan::F1},      {csi + "12~", scan::F2},       {csi + "13~", scan::F3},
      {csi + "14~", scan::F4},      {csi + "[A", scan::F1},        {csi + "[B", scan::F2},
      {csi + "[C", scan::F3},       {csi + "[D", scan::F4},        {csi + "[E", scan::F5},
      {csi + "15~", scan::F5},      {csi + "17~", scan::F6},       {csi + "18~", scan::F7},
      {csi + "19~", scan::F8},      {csi + "20~", scan::F9},       {csi + "21~", scan::F10},
      {csi + "23~", scan::F11},     {csi + "24~", scan::F12},
  };
  return table;
}

DecodeResult decodeKey(std::string_view bytes, const KeyTable& table, const LocaleCodec& codec) {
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
      return decodeCharacter(bytes, codec);
  }
}

DecodeResult flushIncomplete(std::string_view bytes) {
  if (bytes[0] == kEsc) return keyOf(1, KeyText(1, kEsc));
  return refuse(bytes.size());
}

std::vector<KeyText> takeKeys(std::string& pending, const KeyTable& table, const LocaleCodec& codec,
                              int* refused) {
  std::vector<KeyText> keys;
  while (!pending.empty()) {
    DecodeResult result = decodeKey(pending, table, codec);
    if (result.status == DecodeStatus::NeedMore) break;
    if (result.status == DecodeStatus::Key) keys.push_back(std::move(result.key));
    if (result.status == DecodeStatus::Refused && refused != nullptr) ++*refused;
    pending.erase(0, result.length);
  }
  return keys;
}

std::vector<KeyText> takeKeysAfterWait(std::string& pending, const KeyTable& table,
                                       const LocaleCodec& codec, int* refused) {
  std::vector<KeyText> keys;
  while (!pending.empty()) {
    DecodeResult result = flushIncomplete(pending);
    if (result.status == DecodeStatus::Key) keys.push_back(std::move(result.key));
    if (result.status == DecodeStatus::Refused && refused != nullptr) ++*refused;
    pending.erase(0, result.length);
    for (KeyText& key : takeKeys(pending, table, codec, refused)) keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace korvelin
