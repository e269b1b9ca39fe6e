#pragma once
// Turns the bytes a terminal sends into key texts. Pure: the backend reads
// the bytes and keeps the time; everything here is a table and a function.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/key.h"
#include "console/locale_codec.h"

namespace korvelin {

// One escape sequence of an extended key.
struct KeySequence {
  std::string bytes;
  std::uint8_t scanCode;
};

// The sequences to recognise, first match wins: the terminal's own (from
// its terminfo entry) ahead of the common variants.
using KeyTable = std::vector<KeySequence>;

// A terminfo key capability and the key it names.
struct TerminfoKey {
  const char* capability;
  std::uint8_t scanCode;
};

inline constexpr TerminfoKey kTerminfoKeys[] = {
    {"kcuu1", scan::Up},    {"kcud1", scan::Down},     {"kcub1", scan::Left},
    {"kcuf1", scan::Right}, {"khome", scan::Home},     {"kend", scan::End},
    {"kich1", scan::Ins},   {"kdch1", scan::Del},      {"kpp", scan::PgUp},
    {"knp", scan::PgDn},    {"kf1", scan::F1},         {"kf2", scan::F2},
    {"kf3", scan::F3},      {"kf4", scan::F4},         {"kf5", scan::F5},
    {"kf6", scan::F6},      {"kf7", scan::F7},         {"kf8", scan::F8},
    {"kf9", scan::F9},      {"kf10", scan::F10},       {"kf11", scan::F11},
    {"kf12", scan::F12},    {"kLFT5", scan::CtrlLeft}, {"kRIT5", scan::CtrlRight},
};

// The variants that xterm, tmux, screen and the Linux console send in
// either cursor-key mode, whatever the terminfo entry says.
KeyTable commonKeySequences();

// The terminal's own sequences, looked up by `capabilityOf` (empty when the
// terminal has none), followed by the common variants. A capability that is
// not an escape sequence (some entries give Backspace for kcub1) is left
// out, so it cannot take an ordinary key away.
template <typename Lookup>
KeyTable buildKeyTable(Lookup capabilityOf) {
  KeyTable table;
  for (const TerminfoKey& key : kTerminfoKeys) {
    std::string bytes = capabilityOf(key.capability);
    if (bytes.size() >= 2 && bytes[0] == '\x1b') table.push_back({std::move(bytes), key.scanCode});
  }
  for (KeySequence& common : commonKeySequences()) table.push_back(std::move(common));
  return table;
}

enum class DecodeStatus {
  Key,       // `key` is complete and used the first `length` bytes
  NeedMore,  // the bytes start a sequence or character that is not complete
  Drop,      // the first `length` bytes mean nothing here; skip them
  Refused,   // the first `length` bytes are a character the screen cannot
             // hold, or no character at all: skip them and ring the bell
};

struct DecodeResult {
  DecodeStatus status;
  std::size_t length = 0;
  KeyText key;
};

// Decodes the first key of `bytes` (not empty). Typed characters are read
// in the character set of `codec`.
DecodeResult decodeKey(std::string_view bytes, const KeyTable& table,
                       const LocaleCodec& codec = LocaleCodec::utf8());

// For bytes that stayed incomplete past the wait for their rest: a leading
// Esc is the Esc key on its own; a broken character is refused.
DecodeResult flushIncomplete(std::string_view bytes);

// Decodes and removes every complete key at the front of `pending`, leaving
// an incomplete tail for the next read. Refused characters are counted
// into `refused` when given.
std::vector<KeyText> takeKeys(std::string& pending, const KeyTable& table,
                              const LocaleCodec& codec = LocaleCodec::utf8(),
                              int* refused = nullptr);

// Once the wait for the rest of an incomplete tail ran out: decodes all of
// `pending`, a leading Esc as the Esc key, and leaves it empty.
std::vector<KeyText> takeKeysAfterWait(std::string& pending, const KeyTable& table,
                                       const LocaleCodec& codec = LocaleCodec::utf8(),
                                       int* refused = nullptr);

}  // namespace korvelin
