#include "console/key_assembler.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <utility>

namespace korvelin {

Millis escapeWaitFrom(const char* escdelay) {
  if (escdelay == nullptr || *escdelay == '\0') return kDefaultEscapeWait;
  const char* end = escdelay + std::strlen(escdelay);
  unsigned long long value = 0;
  const auto [stop, error] = std::from_chars(escdelay, end, value);
  if (stop != end) return kDefaultEscapeWait;
  if (error == std::errc::result_out_of_range || value > kLongestEscapeWait) {
    return kLongestEscapeWait;
  }
  if (error != std::errc{}) return kDefaultEscapeWait;
  return static_cast<Millis>(value);
}

std::optional<DecodeResult> decodeLateRest(std::string_view bytes, const KeyTable& table) {
  if (bytes.empty() || (bytes[0] != '[' && bytes[0] != 'O')) return std::nullopt;
  const std::string whole = '\x1b' + std::string(bytes);
  const DecodeResult result = decodeKey(whole, table);
  if (result.status == DecodeStatus::NeedMore) return result;
  if (result.length <= 1) return std::nullopt;
  return DecodeResult{DecodeStatus::Drop, result.length - 1, {}};
}

KeyAssembler::KeyAssembler(KeyTable table, const LocaleCodec& codec, Millis escapeWait)
    : table_(std::move(table)), codec_(&codec), escapeWait_(escapeWait) {}

void KeyAssembler::add(std::string_view bytes, Millis time) {
  // A rest is recognised only when it begins within its window.
  if (pending_.empty() && loneEscAt_ && time - *loneEscAt_ >= kLateRestWindow) loneEscAt_.reset();
  pending_.append(bytes);
  addedSinceTake_ = true;
}

int KeyAssembler::take(Millis time, std::deque<KeyText>& keys) {
  int refused = 0;
  // Bytes that came since the last take belong to the open paste and keep
  // it going; taken at `time`, they came no later than that.
  const bool added = std::exchange(addedSinceTake_, false);
  if (paste_.inPaste() && !added && time - pasteActiveAt_ >= kPasteSilence) {
    if (std::optional<KeyText> paste = paste_.endUnfinished(pending_, *codec_, &refused)) {
      keys.push_back(std::move(*paste));
    }
  }
  for (;;) {
    if (loneEscAt_ && !pending_.empty() && !paste_.inPaste()) {
      const std::optional<DecodeResult> rest = decodeLateRest(pending_, table_);
      if (rest && rest->status == DecodeStatus::Drop) {
        pending_.erase(0, rest->length);
        loneEscAt_.reset();
        partialSince_.reset();
        restWaitEnds_.reset();
        continue;
      }
      if (rest) {
        // A rest begun: the rest of it may come until the window closes,
        // and at least for the wait a whole sequence gets.
        if (!partialSince_) partialSince_ = time;
        restWaitEnds_ = std::max(*partialSince_ + escapeWait_, *loneEscAt_ + kLateRestWindow);
        if (time < *restWaitEnds_) return refused;
      }
      // Not a rest, or one that never came whole: typed keys after all.
      loneEscAt_.reset();
      partialSince_.reset();
      restWaitEnds_.reset();
    }

    std::vector<KeyText> decoded = paste_.take(pending_, table_, *codec_, &refused);
    const bool completedSome = !decoded.empty();
    for (KeyText& key : decoded) keys.push_back(std::move(key));
    // What waits inside a paste is text until the paste's end mark comes
    // (or its silence ends it).
    if (pending_.empty() || paste_.inPaste()) {
      partialSince_.reset();
      if (paste_.inPaste() && added) pasteActiveAt_ = time;
      return refused;
    }
    if (!partialSince_ || completedSome) {
      // What is left began after the keys just completed: it gets its own
      // full wait, or a fast typist's next arrow key would split into Esc.
      partialSince_ = time;
      return refused;
    }
    if (time - *partialSince_ < escapeWait_) return refused;

    // The wait ran out: a leading Esc is the Esc key (its rest may still
    // come, and is then dropped); a broken character is refused.
    const DecodeResult flushed = flushIncomplete(pending_);
    if (flushed.status == DecodeStatus::Key) {
      keys.push_back(flushed.key);
      loneEscAt_ = time;
    } else if (flushed.status == DecodeStatus::Refused) {
      ++refused;
    }
    pending_.erase(0, flushed.length);
    partialSince_.reset();
  }
}

std::optional<Millis> KeyAssembler::wakeAt() const {
  if (paste_.inPaste()) return pasteActiveAt_ + kPasteSilence;
  if (restWaitEnds_) return restWaitEnds_;
  if (!partialSince_) return std::nullopt;
  return *partialSince_ + escapeWait_;
}

}  // namespace korvelin
