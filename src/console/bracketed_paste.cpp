#include "console/bracketed_paste.h"

#include <algorithm>

#include "console/paste.h"

namespace korvelin {

namespace {

// How many bytes at the end of `bytes` could be the start of `mark`, which
// the next read may complete.
std::size_t partialMarkAtEnd(std::string_view bytes, std::string_view mark) {
  for (std::size_t length = std::min(bytes.size(), mark.size() - 1); length > 0; --length) {
    if (mark.starts_with(bytes.substr(bytes.size() - length))) return length;
  }
  return 0;
}

// Decodes the keys of `pending` that start before `end` (where a paste's
// begin mark was found), as the decoder does with the mark behind them, and
// removes their bytes. Returns how many bytes that was: more than `end`
// when the last of them took the start of the mark along, as a broken-off
// sequence does; then it was no mark, just as when it comes in a later read.
std::size_t takeKeysBefore(std::string& pending, std::size_t end, const KeyTable& table,
                           const LocaleCodec& codec, int* refused, std::vector<KeyText>& keys) {
  const std::string_view bytes = pending;
  std::size_t at = 0;
  while (at < end) {
    DecodeResult result = decodeKey(bytes.substr(at), table, codec);
    if (result.status == DecodeStatus::NeedMore)
      result = flushIncomplete(bytes.substr(at, end - at));
    if (result.status == DecodeStatus::Key) keys.push_back(std::move(result.key));
    if (result.status == DecodeStatus::Refused && refused != nullptr) ++*refused;
    at += result.length;
  }
  pending.erase(0, at);
  return at;
}

void keep(std::string& pasted, std::string_view bytes) {
  if (pasted.size() >= kPasteLimit) return;
  pasted.append(bytes.substr(0, kPasteLimit - pasted.size()));
}

}  // namespace

std::string pastedCharacters(std::string_view bytes, const LocaleCodec& codec, int* refused) {
  std::string folded;
  folded.reserve(bytes.size());
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') continue;
    folded.push_back(bytes[i]);
  }
  // Decoded as typed characters are, but with no key sequences: an escape
  // sequence is skipped whole like any sequence the table does not know.
  const KeyTable noKeys;
  std::string characters;
  std::string_view rest = folded;
  while (!rest.empty()) {
    DecodeResult result = decodeKey(rest, noKeys, codec);
    if (result.status == DecodeStatus::NeedMore) result = flushIncomplete(rest);
    if (result.status == DecodeStatus::Key && result.key.size() == 1) characters += result.key;
    if (result.status == DecodeStatus::Refused && refused != nullptr) ++*refused;
    rest.remove_prefix(result.length);
  }
  return characters;
}

std::optional<KeyText> PasteReader::endUnfinished(std::string& pending, const LocaleCodec& codec,
                                                  int* refused) {
  if (!inPaste_) return std::nullopt;
  pending.clear();
  inPaste_ = false;
  std::string characters = pastedCharacters(pasted_, codec, refused);
  pasted_.clear();
  if (characters.empty()) return std::nullopt;
  return pasteKey(characters);
}

std::vector<KeyText> PasteReader::take(std::string& pending, const KeyTable& table,
                                       const LocaleCodec& codec, int* refused) {
  std::vector<KeyText> keys;
  if (!marks_.supported()) return takeKeys(pending, table, codec, refused);
  for (;;) {
    if (!inPaste_) {
      const std::size_t begin = pending.find(marks_.begin);
      if (begin == std::string::npos) {
        for (KeyText& key : takeKeys(pending, table, codec, refused))
          keys.push_back(std::move(key));
        return keys;
      }
      if (takeKeysBefore(pending, begin, table, codec, refused, keys) > begin) continue;
      pending.erase(0, marks_.begin.size());
      inPaste_ = true;
      pasted_.clear();
    }
    const std::size_t end = pending.find(marks_.end);
    if (end == std::string::npos) {
      const std::size_t held = partialMarkAtEnd(pending, marks_.end);
      keep(pasted_, std::string_view(pending).substr(0, pending.size() - held));
      pending.erase(0, pending.size() - held);
      return keys;
    }
    keep(pasted_, std::string_view(pending).substr(0, end));
    pending.erase(0, end + marks_.end.size());
    inPaste_ = false;
    std::string characters = pastedCharacters(pasted_, codec, refused);
    pasted_.clear();
    if (!characters.empty()) keys.push_back(pasteKey(characters));
  }
}

}  // namespace korvelin
