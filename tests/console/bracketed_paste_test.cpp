/*
 * Tests how bracketed-paste strings are chosen for a terminal and how PasteReader splits input
 * bytes into key texts around pastes. pasteFor gives bracketedPasteFor a terminfo lookup backed by
 * a map that answers an empty string for any missing capability. readAll feeds one read at a time
 * into a shared pending buffer, as a terminal input loop would, and checks that nothing is left
 * over and no paste is still open at the end.
 */
#include "console/bracketed_paste.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/paste.h"

namespace korvelin {
namespace {

// The fields are, in order, enable, disable, begin mark and end mark, as expectSame compares them.
const BracketedPaste kStandard{"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"};

using Capabilities = std::map<std::string, std::string>;

BracketedPaste pasteFor(const char* term, const Capabilities& terminfo) {
  return bracketedPasteFor(term, [&](const char* name) {
    const auto found = terminfo.find(name);
    return found == terminfo.end() ? std::string{} : found->second;
  });
}

void expectSame(const BracketedPaste& actual, const BracketedPaste& expected) {
  EXPECT_EQ(actual.enable, expected.enable);
  EXPECT_EQ(actual.disable, expected.disable);
  EXPECT_EQ(actual.begin, expected.begin);
  EXPECT_EQ(actual.end, expected.end);
}

TEST(BracketedPaste, TheTerminalsOwnStringsElseTheStandardOnesOnlyWhereKnown) {
  const Capabilities own = {{"BE", "<on>"}, {"BD", "<off>"}, {"PS", "<ps>"}, {"PE", "<pe>"}};
  const Capabilities halfOwn = {{"BE", "<on>"}, {"PS", "<ps>"}, {"PE", "<pe>"}};
  struct Case {
    const char* name;
    const char* term;
    Capabilities terminfo;
    BracketedPaste expected;
  };
  // Read from the cases: an entry with all four capabilities is used on any terminal. Without all
  // four, xterm, tmux and screen types get the standard strings, even when some capabilities are
  // given. Any other terminal, or no terminal type, gets empty strings.
  const std::vector<Case> cases = {
      {"an entry with all four capabilities", "vt100", own, {"<on>", "<off>", "<ps>", "<pe>"}},
      {"an xterm entry with them", "xterm-256color", own, {"<on>", "<off>", "<ps>", "<pe>"}},
      {"an xterm without them", "xterm-256color", {}, kStandard},
      {"tmux without them", "tmux-256color", {}, kStandard},
      {"screen without them", "screen.xterm-256color", {}, kStandard},
      {"an xterm whose entry lacks the way to turn it off", "xterm", halfOwn, kStandard},
      {"the Linux console", "linux", {}, {}},
      {"an unknown terminal", "vt220", {}, {}},
      {"no terminal type", "", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    expectSame(pasteFor(c.term, c.terminfo), c.expected);
  }
}

std::vector<KeyText> readAll(PasteReader& reader, const std::vector<std::string>& reads) {
  std::vector<KeyText> keys;
  std::string pending;
  for (const std::string& bytes : reads) {
    pending += bytes;
    // take consumes what it can from pending and leaves any incomplete sequence there for the next
    // read. F2's sequence is the only key it is given.
    for (KeyText& key : reader.take(pending, KeyTable{{"\x1bOQ", scan::F2}})) {
      keys.push_back(std::move(key));
    }
  }
  EXPECT_EQ(pending, "") << "nothing left over";
  EXPECT_FALSE(reader.inPaste());
  return keys;
}

KeyText ch(char c) { return KeyText(1, c); }

TEST(PasteReader, APasteComesAsOneKeyTextBetweenTheKeysAroundIt) {
  struct Case {
    const char* name;
    std::vector<std::string> reads;
    std::vector<KeyText> expected;
  };
  // Inside a paste, CR LF, LF and CR each become one CR; escape sequences are dropped, F2
  // included; a lone Esc stays as code 27; and UTF-8 is recoded to code page 437. After the paste,
  // F2 is recognised again.
  const std::vector<Case> cases = {
      {"keys, a paste, keys",
       {"ab\x1b[200~x y\x1b[201~c"},
       {ch('a'), ch('b'), pasteKey("x y"), ch('c')}},
      {"line ends in a paste are code 13, CR LF once",
       {"\x1b[200~one\r\ntwo\nthree\rfour\x1b[201~"},
       {pasteKey("one\rtwo\rthree\rfour")}},
      {"escape sequences in a paste are no keys, F2 neither; a lone Esc is its code",
       {"\x1b[200~a\x1bOQb\x1b[Ac\x1b\x1b[201~"},
       {pasteKey("abc\x1b")}},
      {"UTF-8 in a paste becomes code page 437",
       {"\x1b[200~caf\xc3\xa9\x1b[201~"},
       {pasteKey("caf\x82")}},
      {"marks split over reads",
       {"\x1b[20", "0~hel", "lo\x1b[2", "01", "~\x1bO", "Q"},
       {pasteKey("hello"), extendedKey(scan::F2)}},
      {"a lone Esc just before a paste is the Esc key",
       {"\x1b\x1b[200~x\x1b[201~"},
       {ch('\x1b'), pasteKey("x")}},
      {"an empty paste gives nothing", {"\x1b[200~\x1b[201~z"}, {ch('z')}},
      {"two pastes in one read",
       {"\x1b[200~a\x1b[201~\x1b[200~b\x1b[201~"},
       {pasteKey("a"), pasteKey("b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PasteReader reader(kStandard);
    EXPECT_EQ(readAll(reader, c.reads), c.expected);
  }
}

TEST(PasteReader, WaitsForTheEndOfAPasteAndKeepsNoMoreThanTheLimit) {
  PasteReader reader(kStandard);
  // The paste is 100 bytes longer than kPasteLimit, and its end mark lacks the final ~, so nothing
  // can be delivered yet.
  std::string pending = "\x1b[200~" + std::string(kPasteLimit + 100, 'a') + "\x1b[201";
  EXPECT_TRUE(reader.take(pending, {}).empty());
  EXPECT_TRUE(reader.inPaste());
  // The paste bytes are taken from pending as they arrive; only a tail that could be the start of
  // the end mark stays behind.
  EXPECT_EQ(pending, "\x1b[201") << "a possible end mark waits for its rest";
  pending += "~";
  const std::vector<KeyText> keys = reader.take(pending, {});
  ASSERT_EQ(keys.size(), 1U);
  // Bytes beyond kPasteLimit are dropped. They are not delivered as later keys.
  EXPECT_EQ(keys[0], pasteKey(std::string(kPasteLimit, 'a')));
}

TEST(PasteReader, WithoutMarksTheMarkIsJustAnUnknownSequence) {
  // With empty strings the reader knows no marks, so each mark is an unknown escape sequence and
  // is dropped whole, including its ~.
  PasteReader reader(BracketedPaste{});
  std::string pending = "a\x1b[200~b\x1b[201~";
  EXPECT_EQ(reader.take(pending, {}), (std::vector<KeyText>{ch('a'), ch('b')}));
}

TEST(PasteKey, IsNoCharacterAndNoKnownKey) {
  const KeyText key = pasteKey("y\r");
  EXPECT_TRUE(isPaste(key));
  EXPECT_EQ(pastedText(key), "y\r");
  EXPECT_FALSE(isPaste(ch('y')));
  EXPECT_FALSE(isPaste(extendedKey(scan::F12)));
  // A paste key's code differs from the codes of both its first character and CR, so comparing key
  // codes cannot mistake a paste for a typed y or Enter.
  EXPECT_NE(keyCodeOf(key), keyCodeOf("y"));
  EXPECT_NE(keyCodeOf(key), keyCodeOf("\r"));
}

}  // namespace
}  // namespace korvelin
