/*
 * Checks the key decoder that turns terminal input bytes into keys. A table of byte strings with
 * their expected keys goes through takeKeys, either whole or cut into pieces. takeKeysAfterWait
 * stands in for the pause that ends an unfinished sequence. The KeyTable comes from buildKeyTable,
 * which asks a lookup for each capability name: xtermTable answers from a fixed map, and one test
 * answers with an odd terminal's sequences. Other tests call decodeKey directly to check NeedMore
 * on cut-off input and the length of a found or dropped sequence.
 */
#include "console/key_decoder.h"

#include <gtest/gtest.h>

#include <map>

namespace korvelin {
namespace {

// The key capabilities of xterm-256color, in keypad transmit mode.
KeyTable xtermTable() {
  // Keys are capability names. Sequences the cases decode that are absent here, such as ESC [ A or
  // ESC [ [ A, are recognized all the same, so the map only adds to what the decoder knows.
  const std::map<std::string, std::string> terminfo = {
      {"kcuu1", "\x1bOA"},  {"kcud1", "\x1bOB"},  {"kcub1", "\x1bOD"},    {"kcuf1", "\x1bOC"},
      {"khome", "\x1bOH"},  {"kend", "\x1bOF"},   {"kich1", "\x1b[2~"},   {"kdch1", "\x1b[3~"},
      {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},   {"kf1", "\x1bOP"},      {"kf2", "\x1bOQ"},
      {"kf3", "\x1bOR"},    {"kf4", "\x1bOS"},    {"kf5", "\x1b[15~"},    {"kf6", "\x1b[17~"},
      {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},  {"kf9", "\x1b[20~"},    {"kf10", "\x1b[21~"},
      {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kLFT5", "\x1b[1;5D"}, {"kRIT5", "\x1b[1;5C"},
  };
  // For a name the map lacks, the lookup returns an empty std::string.
  return buildKeyTable([&](const char* name) {
    const auto found = terminfo.find(name);
    return found == terminfo.end() ? std::string{} : found->second;
  });
}

// ch builds a one-byte key text, so ch(8) is the single byte 8, and ch(130) is the byte 130 stored
// in a char, which compares byte for byte with a decoded key.
KeyText ext(std::uint8_t scanCode) { return extendedKey(scanCode); }
KeyText ch(int code) { return KeyText(1, static_cast<char>(code)); }

// One scenario: the name shown by SCOPED_TRACE, the input, and the keys expected in order.
struct DecodeCase {
  const char* name;
  std::string bytes;
  std::vector<KeyText> keys;
  // The bytes are followed by a pause longer than the wait for a sequence's rest.
  bool pauseAfter = false;
};

std::vector<DecodeCase> decodeCases() {
  // UTF-8 input becomes one-byte codes (é arrives as 130, a box corner as 201). Characters with no
  // code, malformed bytes and unknown sequences vanish without a key. Cases marked true end
  // mid-sequence, and their held bytes come out as plain keys, ESC as 27.
  return {
      {"printable", "aZ~ 1", {ch('a'), ch('Z'), ch('~'), ch(' '), ch('1')}},
      {"backspace as DEL", "\x7f", {ch(8)}},
      {"backspace as BS", "\x08", {ch(8)}},
      {"enter as CR", "\r", {ch(13)}},
      {"enter as LF", "\n", {ch(13)}},
      {"ctrl keys are keys", "\x03\x11\x19\x1a", {ch(3), ch(17), ch(25), ch(26)}},
      {"ctrl-space dropped", std::string("\0x", 2), {ch('x')}},
      {"up, normal mode", "\x1b[A", {ext(scan::Up)}},
      {"up, application mode", "\x1bOA", {ext(scan::Up)}},
      {"down, left, right",
       "\x1b[B\x1bOD\x1b[C",
       {ext(scan::Down), ext(scan::Left), ext(scan::Right)}},
      {"home variants",
       "\x1b[1~\x1b[H\x1bOH\x1b[7~",
       {ext(scan::Home), ext(scan::Home), ext(scan::Home), ext(scan::Home)}},
      {"end variants",
       "\x1b[4~\x1b[F\x1bOF\x1b[8~",
       {ext(scan::End), ext(scan::End), ext(scan::End), ext(scan::End)}},
      {"ins del", "\x1b[2~\x1b[3~", {ext(scan::Ins), ext(scan::Del)}},
      {"page up down", "\x1b[5~\x1b[6~", {ext(scan::PgUp), ext(scan::PgDn)}},
      {"ctrl-left variants",
       "\x1b[1;5D\x1bOd\x1b[5D",
       {ext(scan::CtrlLeft), ext(scan::CtrlLeft), ext(scan::CtrlLeft)}},
      {"ctrl-right variants",
       "\x1b[1;5C\x1bOc\x1b[5C",
       {ext(scan::CtrlRight), ext(scan::CtrlRight), ext(scan::CtrlRight)}},
      {"F1-F4 as SS3",
       "\x1bOP\x1bOQ\x1bOR\x1bOS",
       {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4)}},
      {"F1-F4 as CSI n ~",
       "\x1b[11~\x1b[12~\x1b[13~\x1b[14~",
       {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4)}},
      {"F1-F5 Linux console",
       "\x1b[[A\x1b[[B\x1b[[C\x1b[[D\x1b[[E",
       {ext(scan::F1), ext(scan::F2), ext(scan::F3), ext(scan::F4), ext(scan::F5)}},
      {"F5-F12",
       "\x1b[15~\x1b[17~\x1b[18~\x1b[19~\x1b[20~\x1b[21~\x1b[23~\x1b[24~",
       {ext(scan::F5), ext(scan::F6), ext(scan::F7), ext(scan::F8), ext(scan::F9), ext(scan::F10),
        ext(scan::F11), ext(scan::F12)}},
      {"keys between letters", "a\x1b[Ab", {ch('a'), ext(scan::Up), ch('b')}},
      {"utf-8 e acute", "\xc3\xa9", {ch(130)}},
      {"utf-8 box corner", "\xe2\x95\x94", {ch(201)}},
      {"utf-8 no-break space", "\xc2\xa0", {ch(255)}},
      {"utf-8 not in the code page",
       "\xe2\x82\xac"
       "a",
       {ch('a')}},
      {"utf-8 glyph of a control code is not a key", "\xe2\x86\x90\xe2\x99\xaa", {}},
      {"utf-8 four bytes", "\xf0\x9f\x98\x80x", {ch('x')}},
      {"stray continuation byte", "\x80z", {ch('z')}},
      {"lead byte without its continuation", "\xc3z", {ch('z')}},
      {"overlong form", "\xe0\x80\x80z", {ch('z')}},
      {"surrogate", "\xed\xa0\x80z", {ch('z')}},
      {"invalid lead", "\xff\xc0z", {ch('z')}},
      {"unknown CSI dropped whole", "\x1b[1;3Dx", {ch('x')}},
      {"bracketed paste markers dropped", "\x1b[200~hi\x1b[201~", {ch('h'), ch('i')}},
      {"mouse report dropped", "\x1b[<0;12;5Mk", {ch('k')}},
      {"unknown Linux function key", "\x1b[[Zq", {ch('q')}},
      {"unknown SS3", "\x1bOxq", {ch('q')}},
      {"CSI broken by a control byte", "\x1b[1\x03", {ch(3)}},
      {"esc then a letter", "\x1bx", {ch(27), ch('x')}},
      {"esc then a key", "\x1b\x1b[A", {ch(27), ext(scan::Up)}},
      {"lone esc after the pause", "\x1b", {ch(27)}, true},
      {"esc [ after the pause", "\x1b[", {ch(27), ch('[')}, true},
      {"esc O after the pause", "\x1bO", {ch(27), ch('O')}, true},
      {"half a sequence after the pause",
       "\x1b[1;5",
       {ch(27), ch('['), ch('1'), ch(';'), ch('5')},
       true},
      {"broken character after the pause", "a\xe2\x95", {ch('a')}, true},
      {"two escs after the pause", "\x1b\x1b", {ch(27), ch(27)}, true},
  };
}

// Feeds the bytes in the given pieces, all within the wait for a
// sequence's rest, then lets the wait run out when the case says so.
std::vector<KeyText> decodeInPieces(const DecodeCase& c, const std::vector<std::size_t>& cuts,
                                    const KeyTable& table) {
  // pending carries the bytes takeKeys left unused from one piece to the next. Example: "\x1b[A"
  // cut at 1 first gives no key and leaves "\x1b" pending; then "[A" is appended and takeKeys
  // returns Up and empties pending.
  std::vector<KeyText> keys;
  std::string pending;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  // The total size closes the list, so the last piece always reaches the end of the input.
  ends.push_back(c.bytes.size());
  for (std::size_t end : ends) {
    pending += c.bytes.substr(from, end - from);
    from = end;
    for (KeyText& key : takeKeys(pending, table)) keys.push_back(key);
  }
  // Only cases ending in an unfinished sequence let the wait run out; every other case must leave
  // nothing pending after takeKeys alone.
  if (c.pauseAfter) {
    for (KeyText& key : takeKeysAfterWait(pending, table)) keys.push_back(key);
  }
  // This fails when a case without pauseAfter still holds bytes.
  EXPECT_TRUE(pending.empty()) << "bytes left waiting";
  return keys;
}

TEST(KeyDecoder, TableOfByteSequences) {
  const KeyTable table = xtermTable();
  for (const DecodeCase& c : decodeCases()) {
    SCOPED_TRACE(c.name);
    // With no cuts, the whole input arrives in one piece.
    EXPECT_EQ(decodeInPieces(c, {}, table), c.keys);
  }
}

// For an input of n bytes, this tries each of the n - 1 single cuts, then all cuts at once, so
// takeKeys sees one byte per call. Every split must give the same keys, so a partial sequence has
// to stay pending rather than be decided early.
TEST(KeyDecoder, InputSplitAtEveryPointGivesTheSameKeys) {
  const KeyTable table = xtermTable();
  for (const DecodeCase& c : decodeCases()) {
    // Starting at 1 and stopping before the size keeps both pieces non-empty.
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) {
      SCOPED_TRACE(std::string(c.name) + ", split after byte " + std::to_string(cut));
      EXPECT_EQ(decodeInPieces(c, {cut}, table), c.keys);
    }
    std::vector<std::size_t> everyByte;
    for (std::size_t cut = 1; cut < c.bytes.size(); ++cut) everyByte.push_back(cut);
    SCOPED_TRACE(std::string(c.name) + ", one byte at a time");
    EXPECT_EQ(decodeInPieces(c, everyByte, table), c.keys);
  }
}

// Each string is the start of a longer sequence or multibyte character. decodeKey must say
// NeedMore, and takeKeys must return nothing and leave pending unchanged.
TEST(KeyDecoder, IncompleteInputWaitsUntilThePause) {
  const KeyTable table = xtermTable();
  const std::string incomplete[] = {"\x1b",   "\x1b[",    "\x1bO",   "\x1b[1;5",
                                    "\x1b[[", "\xe2\x95", "\xf0\x9f"};
  for (const std::string& bytes : incomplete) {
    SCOPED_TRACE(::testing::PrintToString(bytes));
    EXPECT_EQ(decodeKey(bytes, table).status, DecodeStatus::NeedMore);
    std::string pending = bytes;
    EXPECT_TRUE(takeKeys(pending, table).empty());
    EXPECT_EQ(pending, bytes);
  }
}

// The lookup gives Up an unusual sequence and Left the single byte 8. ESC [ 99 ~ decodes as Up, so
// the terminal's own sequence is used. Byte 8 still decodes as ch(8) rather than Left, and ESC [ D
// still decodes as Left.
TEST(KeyDecoder, TerminalsOwnSequencesComeFirstAndOnlyEscapeSequencesCount) {
  const KeyTable table = buildKeyTable([](const char* name) -> std::string {
    if (std::string_view(name) == "kcuu1") return "\x1b[99~";  // an odd terminal's Up
    if (std::string_view(name) == "kcub1") return "\x08";      // Left sent as Backspace
    return {};
  });
  const DecodeCase c{"odd terminal", "\x1b[99~\x08\x1b[D", {ext(scan::Up), ch(8), ext(scan::Left)}};
  EXPECT_EQ(decodeInPieces(c, {}, table), c.keys);
}

// length counts the bytes consumed: ESC [ 1 ; 5 C is 6 bytes, so "xyz" stays for the next call.
// The unknown sequence of the same shape is dropped with the same length, so the whole sequence
// goes, not just the ESC.
TEST(KeyDecoder, ResultLengthCoversTheSequence) {
  const KeyTable table = xtermTable();
  const DecodeResult key = decodeKey("\x1b[1;5Cxyz", table);
  EXPECT_EQ(key.status, DecodeStatus::Key);
  EXPECT_EQ(key.length, 6u);
  const DecodeResult dropped = decodeKey("\x1b[1;3Cxyz", table);
  EXPECT_EQ(dropped.status, DecodeStatus::Drop);
  EXPECT_EQ(dropped.length, 6u);
}

}  // namespace
}  // namespace korvelin
