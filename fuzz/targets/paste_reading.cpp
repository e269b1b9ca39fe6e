// The paste reader on any bytes, read in pieces the input chooses, with
// bracketed paste on (the standard marks) over the xterm key table. Outside
// a paste it gives exactly the plain decoder's keys; a paste comes as one
// paste key text; and the split never matters:
//
//   Feeding the bytes in any pieces, with no wait for a sequence's rest
//   running out in between, gives the keys of feeding them in one piece.
//
// Every key is a character 1-255, code 0 and a scan code of the table, or a
// paste key text whose characters are 1-255, not empty and within the paste
// limit. There are no more pastes than end marks, and bytes without a begin
// mark give the plain decoder's keys. What is left waiting is an incomplete
// key or, inside a paste, a possible start of its end mark; a paste still
// open, ended without its mark (as its silence ends it), gives at most one
// paste and leaves nothing waiting.
//
// Input: byte 0 gives the pieces' lengths (its low three bits + 1, then
// cycling through 1 to 8 from there); the rest is what the terminal sends.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/bracketed_paste.h"
#include "console/key_decoder.h"
#include "console/paste.h"
#include "targets/targets.h"

namespace korvelin::fuzz {

namespace {

const BracketedPaste kMarks{"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"};

KeyTable xtermTable() {
  const std::vector<std::pair<std::string, std::string>> terminfo = {
      {"kcuu1", "\x1bOA"}, {"kcud1", "\x1bOB"}, {"kcub1", "\x1bOD"},    {"kcuf1", "\x1bOC"},
      {"khome", "\x1bOH"}, {"kend", "\x1bOF"},  {"kich1", "\x1b[2~"},   {"kdch1", "\x1b[3~"},
      {"kf2", "\x1bOQ"},   {"kf9", "\x1b[20~"}, {"kLFT5", "\x1b[1;5D"}, {"kRIT5", "\x1b[1;5C"},
  };
  return buildKeyTable([&](const char* name) {
    for (const auto& [capability, bytes] : terminfo) {
      if (capability == name) return bytes;
    }
    return std::string{};
  });
}

std::size_t count(std::string_view bytes, std::string_view what) {
  std::size_t found = 0;
  for (std::size_t at = bytes.find(what); at != std::string_view::npos;
       at = bytes.find(what, at + 1)) {
    ++found;
  }
  return found;
}

struct Reading {
  std::vector<KeyText> keys;
  std::string left;
  bool inPaste = false;
};

Reading readInPieces(std::string_view bytes, const KeyTable& table, std::uint8_t lengths) {
  PasteReader reader(kMarks);
  Reading reading;
  std::size_t piece = (lengths & 7U) + 1U;
  for (std::size_t at = 0; at < bytes.size();) {
    const std::size_t length = std::min(piece, bytes.size() - at);
    reading.left.append(bytes.substr(at, length));
    at += length;
    for (KeyText& key : reader.take(reading.left, table)) reading.keys.push_back(std::move(key));
    piece = piece % 8 + 1;
  }
  reading.inPaste = reader.inPaste();
  return reading;
}

bool validKey(const KeyText& key, const KeyTable& table) {
  if (key.size() == 1) return key[0] != '\0';
  if (isPaste(key)) {
    const std::string_view text = pastedText(key);
    return !text.empty() && text.size() <= kPasteLimit && text.find('\0') == std::string_view::npos;
  }
  if (key.size() != 2 || key[0] != '\0') return false;
  for (const KeySequence& entry : table) {
    if (static_cast<char>(entry.scanCode) == key[1]) return true;
  }
  return false;
}

}  // namespace

void fuzzPasteReading(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return;
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  const KeyTable table = xtermTable();

  const Reading cycled = readInPieces(bytes, table, 0xFF);  // pieces of 8, 1, 2, ...
  std::vector<Reading> splits;
  for (std::uint8_t lengths : {data[0], static_cast<std::uint8_t>(data[0] ^ 0x5U)}) {
    splits.push_back(readInPieces(bytes, table, lengths));
  }
  PasteReader oneRead(kMarks);
  std::string pending(bytes);
  const std::vector<KeyText> keys = oneRead.take(pending, table);

  for (const Reading& split : splits) {
    if (split.keys != keys || split.left != pending || split.inPaste != oneRead.inPaste()) {
      invariantBroken(
          "the split of the reads does not matter",
          std::to_string(split.keys.size()) + " keys against " + std::to_string(keys.size()));
    }
  }
  require(cycled.keys == keys, "the split of the reads does not matter");

  std::size_t pastes = 0;
  for (const KeyText& key : keys) {
    if (!validKey(key, table)) invariantBroken("every key is a key text or a paste", key);
    if (isPaste(key)) ++pastes;
  }
  require(pastes <= count(bytes, kMarks.end), "no more pastes than end marks");
  if (oneRead.inPaste()) {
    require(pending.size() < kMarks.end.size() && kMarks.end.starts_with(pending),
            "inside a paste only a possible start of its end mark waits");
  } else if (!pending.empty()) {
    require(decodeKey(pending, table).status == DecodeStatus::NeedMore,
            "outside a paste only an incomplete key waits");
  }
  if (oneRead.inPaste()) {
    std::string left = pending;
    const std::optional<KeyText> paste = oneRead.endUnfinished(left);
    require(!oneRead.inPaste() && left.empty(),
            "a paste ended without its mark leaves nothing waiting");
    if (paste && !(isPaste(*paste) && validKey(*paste, table))) {
      invariantBroken("a paste ended without its mark is a paste", *paste);
    }
  }
  if (bytes.find(kMarks.begin) == std::string_view::npos) {
    std::string plain(bytes);
    require(takeKeys(plain, table) == keys && plain == pending,
            "without a begin mark the keys are the plain decoder's");
  }
}

}  // namespace korvelin::fuzz
