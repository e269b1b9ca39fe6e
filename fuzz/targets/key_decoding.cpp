// The terminal key decoder on any bytes, fed in any pieces as the terminal
// backend feeds it: every piece read is decoded at once, an incomplete tail
// waits for the next read, and when the wait for its rest runs out the tail
// is flushed (a leading Esc becomes the Esc key). Every key that comes out
// is a valid key text. A tail left waiting is incomplete, and its flush
// gives the Esc key and the keys of the bytes behind it (or, for a broken
// character, nothing). Each F2 sequence of the table decodes as F2's key
// text, and a Console on the decoded keys hands out those before an F2,
// never F2, and ends with the quit flag exactly when an F2 came. And the
// keys depend only on the bytes and on where a wait ran out with bytes
// pending:
//
//   Feeding the bytes in any pieces gives the keys of decoding, each as one
//   piece followed by a flush, the stretches of bytes between the points
//   where a wait ran out with an incomplete tail pending. A wait that runs
//   out with nothing pending changes nothing, so without such waits the split
//   does not matter at all.
//
// That holds for a key table in which no sequence is a proper prefix of one
// listed before it (first match wins, so a longer sequence listed earlier
// would be found whole but not in pieces). Every table built here is one,
// and so is every table built from Debian's terminfo entries but the three
// minitel ones, whose F11 and F12 (Esc O P 1, Esc O P 2) begin with the
// common F1.
//
// Input: byte 0 chooses the key table, byte 1 the number of read
// descriptions (0: everything in one read), then those descriptions, then the
// bytes the terminal sends. A description is used in turn, over and over:
// its low six bits + 1 bytes are read; bit 6 adds a wake-up with nothing new
// read (a pause's deadline), bit 7 lets the wait for a tail run out after the
// read. The wait always runs out after the last byte.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/key.h"
#include "console/key_decoder.h"
#include "support/scripted_backend.h"
#include "targets/targets.h"

namespace korvelin::fuzz {

namespace {

struct Capability {
  const char* name;
  const char* bytes;
};

// The key capabilities of a few terminals as Debian's terminfo gives them,
// in keypad transmit mode; the first table is none at all (common variants
// only).
constexpr Capability kXterm[] = {
    {"kcuu1", "\x1bOA"},  {"kcud1", "\x1bOB"},  {"kcub1", "\x1bOD"},    {"kcuf1", "\x1bOC"},
    {"khome", "\x1bOH"},  {"kend", "\x1bOF"},   {"kich1", "\x1b[2~"},   {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},   {"kf1", "\x1bOP"},      {"kf2", "\x1bOQ"},
    {"kf3", "\x1bOR"},    {"kf4", "\x1bOS"},    {"kf5", "\x1b[15~"},    {"kf6", "\x1b[17~"},
    {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},  {"kf9", "\x1b[20~"},    {"kf10", "\x1b[21~"},
    {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kLFT5", "\x1b[1;5D"}, {"kRIT5", "\x1b[1;5C"},
};
constexpr Capability kLinux[] = {
    {"kcuu1", "\x1b[A"},  {"kcud1", "\x1b[B"},  {"kcub1", "\x1b[D"},  {"kcuf1", "\x1b[C"},
    {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"},  {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},   {"kf1", "\x1b[[A"},   {"kf2", "\x1b[[B"},
    {"kf3", "\x1b[[C"},   {"kf4", "\x1b[[D"},   {"kf5", "\x1b[[E"},   {"kf6", "\x1b[17~"},
    {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},  {"kf9", "\x1b[20~"},  {"kf10", "\x1b[21~"},
    {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"},
};
constexpr Capability kTmux[] = {
    {"kcuu1", "\x1bOA"},  {"kcud1", "\x1bOB"},  {"kcub1", "\x1bOD"},    {"kcuf1", "\x1bOC"},
    {"khome", "\x1b[1~"}, {"kend", "\x1b[4~"},  {"kich1", "\x1b[2~"},   {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},   {"kf1", "\x1bOP"},      {"kf2", "\x1bOQ"},
    {"kf3", "\x1bOR"},    {"kf4", "\x1bOS"},    {"kf5", "\x1b[15~"},    {"kf6", "\x1b[17~"},
    {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},  {"kf9", "\x1b[20~"},    {"kf10", "\x1b[21~"},
    {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kLFT5", "\x1b[1;5D"}, {"kRIT5", "\x1b[1;5C"},
};
constexpr Capability kRxvt[] = {
    {"kcuu1", "\x1b[A"},  {"kcud1", "\x1b[B"},  {"kcub1", "\x1b[D"},  {"kcuf1", "\x1b[C"},
    {"khome", "\x1b[7~"}, {"kend", "\x1b[8~"},  {"kich1", "\x1b[2~"}, {"kdch1", "\x1b[3~"},
    {"kpp", "\x1b[5~"},   {"knp", "\x1b[6~"},   {"kf1", "\x1b[11~"},  {"kf2", "\x1b[12~"},
    {"kf3", "\x1b[13~"},  {"kf4", "\x1b[14~"},  {"kf5", "\x1b[15~"},  {"kf6", "\x1b[17~"},
    {"kf7", "\x1b[18~"},  {"kf8", "\x1b[19~"},  {"kf9", "\x1b[20~"},  {"kf10", "\x1b[21~"},
    {"kf11", "\x1b[23~"}, {"kf12", "\x1b[24~"}, {"kLFT5", "\x1bOd"},  {"kRIT5", "\x1bOc"},
};

template <std::size_t N>
KeyTable tableOf(const Capability (&capabilities)[N]) {
  return buildKeyTable([&](const char* name) {
    for (const Capability& capability : capabilities) {
      if (std::string_view(capability.name) == name) return std::string(capability.bytes);
    }
    return std::string{};
  });
}

KeyTable chooseTable(std::uint8_t choice) {
  switch (choice % 5) {
    case 1:
      return tableOf(kXterm);
    case 2:
      return tableOf(kLinux);
    case 3:
      return tableOf(kTmux);
    case 4:
      return tableOf(kRxvt);
    default:
      return buildKeyTable([](const char*) { return std::string{}; });
  }
}

// Whether some sequence is a proper prefix of one listed before it.
bool shadowsAnEarlierSequence(const KeyTable& table) {
  for (std::size_t later = 0; later < table.size(); ++later) {
    for (std::size_t earlier = 0; earlier < later; ++earlier) {
      const std::string& shorter = table[later].bytes;
      const std::string& longer = table[earlier].bytes;
      if (shorter.size() < longer.size() && longer.starts_with(shorter)) return true;
    }
  }
  return false;
}

struct Read {
  std::size_t length;
  bool wakeUpAfter;  // a wake-up with nothing new read
  bool waitRunsOut;  // the wait for an incomplete tail ends after this read
};

Read readFrom(std::uint8_t description) {
  return Read{static_cast<std::size_t>(description & 0x3F) + 1U, (description & 0x40) != 0,
              (description & 0x80) != 0};
}

void append(std::vector<KeyText>& keys, std::vector<KeyText> more) {
  for (KeyText& key : more) keys.push_back(std::move(key));
}

// The decoder's promise about a tail it leaves: it is the start of
// something incomplete, never a key or bytes to drop.
void checkTail(const std::string& pending, const KeyTable& table) {
  if (!pending.empty() && decodeKey(pending, table).status != DecodeStatus::NeedMore) {
    invariantBroken("takeKeys leaves only an incomplete tail",
                    std::to_string(pending.size()) + " bytes left");
  }
}

// The keys of `bytes` decoded as one piece, then flushed.
std::vector<KeyText> decodeWhole(std::string_view bytes, const KeyTable& table) {
  std::string pending(bytes);
  std::vector<KeyText> keys = takeKeys(pending, table);
  append(keys, takeKeysAfterWait(pending, table));
  return keys;
}

// What the flush of an incomplete tail promises: a leading Esc is the Esc
// key on its own and the bytes behind it are decoded afresh; a tail that
// does not start with Esc is one broken character, which is dropped.
void checkFlush(std::string_view tail, const std::vector<KeyText>& flushed, const KeyTable& table) {
  std::vector<KeyText> expected;
  if (tail[0] == '\x1b') {
    expected.emplace_back(1, '\x1b');
    append(expected, decodeWhole(tail.substr(1), table));
  }
  if (flushed != expected) {
    invariantBroken(
        "a flushed tail gives the Esc key and the keys of the bytes behind it, or nothing",
        std::to_string(tail.size()) + " bytes pending");
  }
}

struct Feed {
  std::vector<KeyText> keys;
  // Where a wait ran out with bytes pending: the byte offsets that cut the
  // stream into stretches decoded on their own.
  std::vector<std::size_t> cuts;
};

// Feeds `bytes` to the decoder in the reads described, as the backend does.
Feed feed(std::string_view bytes, const std::vector<Read>& reads, const KeyTable& table) {
  Feed result;
  std::string pending;
  std::size_t offset = 0;
  const auto waitRunsOut = [&] {
    if (pending.empty()) return;
    result.cuts.push_back(offset);
    const std::string tail = pending;
    std::vector<KeyText> flushed = takeKeysAfterWait(pending, table);
    if (!pending.empty()) invariantBroken("the flush after a wait leaves nothing pending");
    checkFlush(tail, flushed, table);
    append(result.keys, std::move(flushed));
  };
  for (std::size_t next = 0; offset < bytes.size(); ++next) {
    const Read read = reads[next % reads.size()];
    const std::size_t length = std::min(read.length, bytes.size() - offset);
    pending.append(bytes.substr(offset, length));
    offset += length;
    append(result.keys, takeKeys(pending, table));
    checkTail(pending, table);
    if (read.wakeUpAfter) {
      if (!takeKeys(pending, table).empty()) {
        invariantBroken("a wake-up with nothing new read decodes no key");
      }
    }
    if (read.waitRunsOut) waitRunsOut();
  }
  waitRunsOut();
  return result;
}

// The keys of each stretch between the cuts, each decoded in one piece.
std::vector<KeyText> decodeStretches(std::string_view bytes, const std::vector<std::size_t>& cuts,
                                     const KeyTable& table) {
  std::vector<KeyText> keys;
  std::size_t from = 0;
  std::vector<std::size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (std::size_t end : ends) {
    append(keys, decodeWhole(bytes.substr(from, end - from), table));
    from = end;
  }
  return keys;
}

bool isExtendedScanCode(std::uint8_t scanCode) {
  return std::any_of(std::begin(kTerminfoKeys), std::end(kTerminfoKeys),
                     [&](const TerminfoKey& key) { return key.scanCode == scanCode; });
}

void checkKeyTexts(const std::vector<KeyText>& keys) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const KeyText& key = keys[i];
    const bool ordinary = key.size() == 1 && key[0] != '\0';
    const bool extended =
        key.size() == 2 && key[0] == '\0' && isExtendedScanCode(static_cast<std::uint8_t>(key[1]));
    if (!ordinary && !extended) {
      std::string detail =
          "key " + std::to_string(i + 1) + " has " + std::to_string(key.size()) + " bytes:";
      for (char c : key) {
        detail += ' ';
        detail += std::to_string(static_cast<unsigned char>(c));
      }
      invariantBroken(
          "every key is one character 1-255 or code 0 and a scan code of the program's keys",
          detail);
    }
  }
}

std::string describeDifference(const std::vector<KeyText>& got,
                               const std::vector<KeyText>& expected) {
  std::size_t same = 0;
  while (same < got.size() && same < expected.size() && got[same] == expected[same]) ++same;
  return std::to_string(got.size()) + " keys against " + std::to_string(expected.size()) +
         ", first difference at key " + std::to_string(same + 1);
}

// The decoded keys reach a Console as the backend delivers them: all that
// come before an F2 are handed out in order, F2 never is, and the quit flag
// is set exactly when an F2 came.
void checkConsole(const std::vector<KeyText>& keys) {
  const KeyText f2 = extendedKey(scan::F2);
  const auto firstF2 = std::find(keys.begin(), keys.end(), f2);
  const bool decodedF2 = firstF2 != keys.end();
  const std::vector<KeyText> before(keys.begin(), firstF2);

  testing::ScriptedBackend backend;
  for (const KeyText& key : keys) backend.press(key, testing::Arrival::Already);
  Console console(backend);
  std::size_t handedOut = 0;
  bool quit = false;
  try {
    for (KeyText key = console.pollKey(); !key.empty(); key = console.pollKey()) {
      require(key != f2, "pollKey never returns F2");
      if (handedOut >= before.size() || key != before[handedOut]) {
        invariantBroken("the Console hands out the decoded keys in order",
                        "key " + std::to_string(handedOut + 1));
      }
      ++handedOut;
    }
  } catch (const QuitRequested&) {
    quit = true;
  }
  require(quit == decodedF2, "pollKey ends with QuitRequested exactly when an F2 was decoded");
  require(console.quitRequested() == decodedF2,
          "quitRequested becomes true exactly when an F2 was decoded");
  if (handedOut != before.size()) {
    invariantBroken("every key before an F2 is handed out",
                    std::to_string(handedOut) + " of " + std::to_string(before.size()));
  }
}

}  // namespace

void fuzzKeyDecoding(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const KeyTable table = chooseTable(in.take());
  require(!shadowsAnEarlierSequence(table),
          "no sequence of the key table is a proper prefix of one listed before it");
  for (const KeySequence& entry : table) {
    if (entry.scanCode == scan::F2 &&
        decodeWhole(entry.bytes, table) != std::vector<KeyText>{extendedKey(scan::F2)}) {
      invariantBroken("each sequence of F2 alone decodes as F2's key text");
    }
  }
  std::vector<Read> reads;
  const int readCount = in.take() % 17;
  for (int i = 0; i < readCount; ++i) reads.push_back(readFrom(in.take()));
  std::string bytes;
  while (!in.empty()) bytes.push_back(static_cast<char>(in.take()));
  if (reads.empty()) reads.push_back(Read{bytes.size() + 1, false, false});

  const Feed asRead = feed(bytes, reads, table);
  checkKeyTexts(asRead.keys);

  const std::vector<KeyText> stretches = decodeStretches(bytes, asRead.cuts, table);
  if (asRead.keys != stretches) {
    invariantBroken(
        "keys fed in pieces are the keys of the stretches between the waits that ran out",
        describeDifference(asRead.keys, stretches));
  }
  // The same stretches byte by byte: the finest split there is.
  std::vector<Read> oneByte(bytes.size() + 1, Read{1, false, false});
  for (std::size_t cut : asRead.cuts) {
    if (cut > 0) oneByte[cut - 1].waitRunsOut = true;
  }
  const Feed byteByByte = feed(bytes, oneByte, table);
  if (byteByByte.keys != stretches || byteByByte.cuts != asRead.cuts) {
    invariantBroken("keys fed byte by byte are the keys of the same stretches",
                    describeDifference(byteByByte.keys, stretches));
  }

  checkConsole(asRead.keys);
}

}  // namespace korvelin::fuzz
