#pragma once
// Keys from a byte stream that arrives in pieces over time: a key sequence
// whose bytes are split between reads is waited for (the Esc wait), and
// the rest of one that came too late is dropped rather than typed. Pure:
// the caller reads the bytes and tells the time.

#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/bracketed_paste.h"
#include "console/key_decoder.h"
#include "console/locale_codec.h"

namespace korvelin {

// How long the rest of a key sequence may take before a lone Esc is the
// Esc key, when ESCDELAY does not say. Terminals send a sequence in one
// piece; a person cannot type Esc and the next key this fast. Below 25 ms
// so that the Esc key takes effect within 25 ms, waking up and drawing the
// next screen included (the clock counts whole milliseconds, and poll
// wakes a little late).
inline constexpr Millis kDefaultEscapeWait = 20;
// The longest Esc wait ESCDELAY may ask for: curses' own default. Longer
// would make the Esc key seem dead.
inline constexpr Millis kLongestEscapeWait = 1000;
// How long after a lone Esc was taken as the Esc key the rest of its
// sequence ("[D" of ESC [ D) is still recognised and dropped.
inline constexpr Millis kLateRestWindow = 100;
// A paste in which no byte arrives for this long has lost its end mark:
// it ends there, so that later keys (F2 above all) are keys again. A
// terminal sends a paste as fast as the link carries it; a link that
// stalls for a second inside one would split it, which is the lesser harm.
inline constexpr Millis kPasteSilence = 1000;

// The Esc wait from the value of ESCDELAY (milliseconds, as curses reads
// it): no value or not a whole number of milliseconds gives the default;
// more than kLongestEscapeWait gives kLongestEscapeWait.
Millis escapeWaitFrom(const char* escdelay);

// Whether `bytes` (not empty) begin with the rest of a key sequence whose
// Esc is missing: the length to drop (status Drop), NeedMore when they may
// still become one, or nothing when they are not one ("[" or "O" followed
// by the bytes of a sequence of `table` or of any control sequence).
std::optional<DecodeResult> decodeLateRest(std::string_view bytes, const KeyTable& table);

class KeyAssembler {
 public:
  // Typed characters are read in the character set of `codec`, which is
  // kept by reference and must outlive the assembler.
  KeyAssembler(KeyTable table, const LocaleCodec& codec, Millis escapeWait);

  // Bytes that arrived at `time`, or (when not known better) after
  // `time`: the rest of a sequence is judged by it.
  void add(std::string_view bytes, Millis time);
  // Appends to `keys` every key that the bytes so far and the passing of
  // time up to `time` decide. Returns how many characters were refused
  // (ones the screen cannot hold, or broken ones), for the bell.
  int take(Millis time, std::deque<KeyText>& keys);
  // When take() must be called again though no byte arrives (a wait runs
  // out then); nothing when no wait runs.
  std::optional<Millis> wakeAt() const;

  Millis escapeWait() const { return escapeWait_; }

  // From now on a paste between these marks comes as one paste key text
  // (see paste.h); the bytes inside it are text, never keys, until the end
  // mark comes or no byte arrives for kPasteSilence.
  void takePastes(BracketedPaste marks) { paste_ = PasteReader(std::move(marks)); }

 private:
  KeyTable table_;
  const LocaleCodec* codec_;
  Millis escapeWait_;
  std::string pending_;                 // bytes of an incomplete key
  std::optional<Millis> partialSince_;  // since when pending_ waits for its rest
  std::optional<Millis> loneEscAt_;     // when a lone Esc was last taken as the key
  std::optional<Millis> restWaitEnds_;  // until when a begun late rest may complete
  PasteReader paste_{BracketedPaste{}};
  bool addedSinceTake_ = false;  // bytes came after the last take()
  Millis pasteActiveAt_ = 0;     // when bytes of the open paste were last seen
};

}  // namespace korvelin
