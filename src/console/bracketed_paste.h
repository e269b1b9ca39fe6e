#pragma once
// Bracketed paste: the terminal marks the start and end of pasted text, so
// the program can take it as text and never as keys. Which strings turn it
// on and off and mark a paste, and how pastes are picked out of the bytes.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/key.h"
#include "console/key_decoder.h"

namespace korvelin {

struct BracketedPaste {
  std::string enable;   // sent while the program runs
  std::string disable;  // sent on every way out
  std::string begin;    // what the terminal sends before pasted text
  std::string end;      // and after it
  bool supported() const { return !enable.empty() && !begin.empty() && !end.empty(); }
};

// The terminal's own strings (the BE, BD, PS and PE capabilities) where its
// terminfo entry has all four; otherwise the standard ones, but only for
// the terminals known to take them (the xterm family, tmux, screen); none
// for any other terminal. `capabilityOf` looks a capability up, empty when
// the entry lacks it.
template <typename Lookup>
BracketedPaste bracketedPasteFor(std::string_view term, Lookup capabilityOf) {
  BracketedPaste paste{capabilityOf("BE"), capabilityOf("BD"), capabilityOf("PS"),
                       capabilityOf("PE")};
  if (paste.supported() && !paste.disable.empty()) return paste;
  for (std::string_view family : {"xterm", "tmux", "screen"}) {
    if (term.starts_with(family)) return {"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"};
  }
  return {};
}

// A paste holds at most this many bytes; the rest of a longer one is dropped,
// so pasted text cannot take up memory without end. Far more than any field
// or the comment box can take.
inline constexpr std::size_t kPasteLimit = 64 * 1024;

// Takes keys and pastes from the front of the bytes read, in order. Between
// the begin and end marks the bytes are text: they become one paste key
// text (see paste.h), decoded as typed characters are, with CR LF as one
// line end and escape sequences left out.
class PasteReader {
 public:
  explicit PasteReader(BracketedPaste marks) : marks_(std::move(marks)) {}

  // Like takeKeys: decodes and removes what is complete at the front of
  // `pending`, leaving an incomplete key, or the part of a paste that has
  // not ended yet, for the next read. Characters are read in the character
  // set of `codec`; those the screen cannot hold, pasted ones too, are
  // counted into `refused` when given.
  std::vector<KeyText> take(std::string& pending, const KeyTable& table,
                            const LocaleCodec& codec = LocaleCodec::utf8(), int* refused = nullptr);

  // A paste has begun and not ended: the bytes that wait are its text, not
  // an incomplete key to be given up after a pause.
  bool inPaste() const { return inPaste_; }

  // Ends a paste whose end mark has not come, as if it had come now: the
  // text so far is the paste (nothing when there is none). What waits in
  // `pending` then is only a possible start of the end mark that never
  // finished; it is dropped, not typed. Nothing happens outside a paste.
  std::optional<KeyText> endUnfinished(std::string& pending,
                                       const LocaleCodec& codec = LocaleCodec::utf8(),
                                       int* refused = nullptr);

 private:
  BracketedPaste marks_;
  bool inPaste_ = false;
  std::string pasted_;  // the raw bytes of the paste so far
};

// The characters of raw pasted bytes, as pasteKey holds them, read in the
// character set of `codec`; those the screen cannot hold are left out and
// counted into `refused` when given.
std::string pastedCharacters(std::string_view bytes, const LocaleCodec& codec = LocaleCodec::utf8(),
                             int* refused = nullptr);

}  // namespace korvelin
