#include "console/key_assembler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/paste.h"

namespace korvelin {
namespace {

KeyText ext(std::uint8_t scanCode) { return extendedKey(scanCode); }
KeyText ch(int code) { return KeyText(1, static_cast<char>(code)); }
const KeyText kEscKey = ch(27);

TEST(EscapeWaitFrom, EscdelayInMillisecondsWithinBounds) {
  struct Case {
    const char* value;
    Millis wait;
  };
  const Case cases[] = {
      {nullptr, kDefaultEscapeWait},
      {"", kDefaultEscapeWait},
      {"20", 20},
      {"0", 0},
      {"150", 150},
      {"1000", 1000},
      {"1001", kLongestEscapeWait},
      {"99999999999999999999999", kLongestEscapeWait},
      {"-5", kDefaultEscapeWait},
      {"abc", kDefaultEscapeWait},
      {"100ms", kDefaultEscapeWait},
      {" 50", kDefaultEscapeWait},
      {"+50", kDefaultEscapeWait},
  };
  EXPECT_EQ(kDefaultEscapeWait, 20);
  EXPECT_EQ(kLongestEscapeWait, 1000);
  for (const Case& c : cases) {
    EXPECT_EQ(escapeWaitFrom(c.value), c.wait) << (c.value == nullptr ? "unset" : c.value);
  }
}

// The common sequences only, as a terminal without a terminfo entry of its own.
KeyTable table() {
  return buildKeyTable([](const char*) { return std::string(); });
}

TEST(DecodeLateRest, TheRestOfASequenceWithoutItsEsc) {
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<DecodeStatus> status;  // none: not a rest
    std::size_t length = 0;
  };
  const Case cases[] = {
      {"left, normal mode", "[D", DecodeStatus::Drop, 2},
      {"left, application mode", "OD", DecodeStatus::Drop, 2},
      {"then typed text", "[Dabc", DecodeStatus::Drop, 2},
      {"delete", "[3~", DecodeStatus::Drop, 3},
      {"ctrl-left", "[1;5D", DecodeStatus::Drop, 5},
      {"F2", "OQ", DecodeStatus::Drop, 2},
      {"linux console F1", "[[A", DecodeStatus::Drop, 3},
      {"unknown control sequence", "[200~x", DecodeStatus::Drop, 5},
      {"only its first byte yet", "[", DecodeStatus::NeedMore},
      {"half of ctrl-left", "[1;5", DecodeStatus::NeedMore},
      {"half of SS3", "O", DecodeStatus::NeedMore},
      {"a letter", "a", std::nullopt},
      {"a whole sequence", "\x1b[D", std::nullopt},
      {"a digit", "5", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::optional<DecodeResult> rest = decodeLateRest(c.bytes, table());
    ASSERT_EQ(rest.has_value(), c.status.has_value()) << c.name;
    if (!rest) continue;
    EXPECT_EQ(rest->status, *c.status) << c.name;
    if (rest->status == DecodeStatus::Drop) {
      EXPECT_EQ(rest->length, c.length) << c.name;
    }
  }
}

// Bytes arriving at given times (ms), and the keys the assembler gives.
struct Arrival {
  Millis at;
  std::string bytes;
};

struct TimedCase {
  const char* name;
  Millis escapeWait;
  std::vector<Arrival> arrivals;
  std::vector<KeyText> keys;
};

// Feeds the arrivals, waking the assembler whenever it asks, as the
// backend does, and lets time run on 1 s after the last one.
std::vector<KeyText> assemble(const TimedCase& c) {
  KeyAssembler assembler(table(), LocaleCodec::utf8(), c.escapeWait);
  std::deque<KeyText> keys;
  const auto runUntil = [&](Millis time) {
    while (const std::optional<Millis> wake = assembler.wakeAt()) {
      if (*wake > time) break;
      assembler.take(*wake, keys);
    }
  };
  for (const Arrival& arrival : c.arrivals) {
    runUntil(arrival.at);
    assembler.add(arrival.bytes, arrival.at);
    assembler.take(arrival.at, keys);
  }
  runUntil(c.arrivals.back().at + 1000);
  return {keys.begin(), keys.end()};
}

TEST(KeyAssembler, SplitSequencesAndTheEscWait) {
  const TimedCase cases[] = {
      {"a whole sequence", 20, {{0, "\x1b[D"}}, {ext(scan::Left)}},
      {"split within the wait", 20, {{0, "\x1b"}, {19, "[D"}}, {ext(scan::Left)}},
      {"split at the wait: Esc, the rest dropped", 20, {{0, "\x1b"}, {20, "[D"}}, {kEscKey}},
      {"rest 99 ms after the Esc was taken: dropped", 20, {{0, "\x1b"}, {119, "[D"}}, {kEscKey}},
      {"rest 100 ms after: typed", 20, {{0, "\x1b"}, {120, "[D"}}, {kEscKey, ch('['), ch('D')}},
      {"rest in two pieces", 20, {{0, "\x1b"}, {60, "["}, {70, "D"}}, {kEscKey}},
      {"rest of ctrl-left in pieces",
       20,
       {{0, "\x1b"}, {30, "[1;"}, {40, "5D"}, {50, "x"}},
       {kEscKey, ch('x')}},
      {"Esc [ then the final byte late", 20, {{0, "\x1b["}, {50, "D"}}, {kEscKey}},
      {"SS3 rest", 20, {{0, "\x1b"}, {50, "OQ"}}, {kEscKey}},
      {"a rest that never completes is typed", 20, {{0, "\x1b"}, {50, "O"}}, {kEscKey, ch('O')}},
      {"text after the Esc is typed", 20, {{0, "\x1b"}, {50, "ab"}}, {kEscKey, ch('a'), ch('b')}},
      {"a whole key after the Esc", 20, {{0, "\x1b"}, {50, "\x1b[A"}}, {kEscKey, ext(scan::Up)}},
      {"only the first rest is dropped",
       20,
       {{0, "\x1b"}, {40, "[D"}, {60, "[D"}},
       {kEscKey, ch('['), ch('D')}},
      {"text before a rest keeps it typed",
       20,
       {{0, "\x1b"}, {40, "x[D"}},
       {kEscKey, ch('x'), ch('['), ch('D')}},
      {"ESCDELAY 300: a slow split is one key", 300, {{0, "\x1b"}, {250, "[D"}}, {ext(scan::Left)}},
      {"ESCDELAY 300: Esc after 300 ms", 300, {{0, "\x1b"}, {300, "x"}}, {kEscKey, ch('x')}},
      {"ESCDELAY 0: a split Esc at once, rest dropped", 0, {{0, "\x1b"}, {1, "[D"}}, {kEscKey}},
  };
  for (const TimedCase& c : cases) EXPECT_EQ(assemble(c), c.keys) << c.name;
}

TEST(KeyAssembler, TheEscKeyComesOnlyOnceItsWaitRanOut) {
  KeyAssembler assembler(table(), LocaleCodec::utf8(), 20);
  std::deque<KeyText> keys;
  assembler.add("\x1b", 1000);
  assembler.take(1000, keys);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(assembler.wakeAt(), 1020);
  assembler.take(1019, keys);
  EXPECT_TRUE(keys.empty());
  assembler.take(1020, keys);
  EXPECT_EQ(std::vector<KeyText>(keys.begin(), keys.end()), std::vector<KeyText>{kEscKey});
  EXPECT_EQ(assembler.wakeAt(), std::nullopt);
}

TEST(KeyAssembler, ABrokenCharacterIsRefusedOnceItsWaitRanOut) {
  KeyAssembler assembler(table(), LocaleCodec::utf8(), 20);
  std::deque<KeyText> keys;
  assembler.add("\xC3", 1000);  // the first byte of a two-byte UTF-8 character
  EXPECT_EQ(assembler.take(1000, keys), 0);
  EXPECT_EQ(assembler.take(1020, keys), 1);
  EXPECT_TRUE(keys.empty());
  EXPECT_EQ(assembler.wakeAt(), std::nullopt);
}

TEST(KeyAssembler, InsideAPasteNothingWaitsForTheEscTimeOut) {
  KeyAssembler assembler(table(), LocaleCodec::utf8(), 20);
  assembler.takePastes({"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"});
  std::deque<KeyText> keys;
  // A paste whose end mark comes in pieces, its Esc long before the rest:
  // still one paste, no Esc key, and the mark's rest is no late rest.
  assembler.add("x\x1b[200~Dear \xe2\x82\xac\x1b", 1000);
  EXPECT_EQ(assembler.take(1000, keys), 0);
  EXPECT_EQ(assembler.wakeAt(), 1000 + kPasteSilence) << "no Esc wait in a paste, only its own";
  assembler.add("[20", 1500);
  EXPECT_EQ(assembler.take(1500, keys), 0);
  assembler.add("1~[D", 2000);
  // The euro sign is no code page 437 character: refused, for the bell.
  EXPECT_EQ(assembler.take(2000, keys), 1);
  assembler.take(3000, keys);
  EXPECT_EQ(std::vector<KeyText>(keys.begin(), keys.end()),
            (std::vector<KeyText>{ch('x'), pasteKey("Dear "), ch('['), ch('D')}));
}

// A paste whose end mark never comes (a terminal that broke it off, a
// link that dropped it) ends after a second in which no byte arrives: the
// text so far is the paste, and what comes later is keys again, F2 too.
TEST(KeyAssembler, APasteWithoutItsEndMarkEndsAfterASecondOfSilence) {
  const BracketedPaste marks{"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"};
  const KeyText f2 = ext(scan::F2);
  struct Case {
    const char* name;
    // Bytes and the time they arrive, in order.
    std::vector<std::pair<std::string, Millis>> arrivals;
    Millis silentFrom;           // the last arrival inside the paste
    std::vector<KeyText> paste;  // what the paste gives, and the keys before it
  };
  const Case cases[] = {
      {"text, then nothing", {{"\x1b[200~Dear Sir", 1000}}, 1000, {pasteKey("Dear Sir")}},
      {"keys before it", {{"ab\x1b[200~Dear", 1000}}, 1000, {ch('a'), ch('b'), pasteKey("Dear")}},
      {"more text within the second keeps it open",
       {{"\x1b[200~Dear", 1000}, {" Sir", 1900}},
       1900,
       {pasteKey("Dear Sir")}},
      {"the start of an end mark that never finished is no text",
       {{"\x1b[200~Dear\x1b[20", 1000}},
       1000,
       {pasteKey("Dear")}},
      {"nothing pasted gives no paste", {{"\x1b[200~", 1000}}, 1000, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    KeyAssembler assembler(table(), LocaleCodec::utf8(), 20);
    assembler.takePastes(marks);
    std::deque<KeyText> keys;
    for (const auto& [bytes, time] : c.arrivals) {
      assembler.add(bytes, time);
      assembler.take(time, keys);
    }
    EXPECT_EQ(kPasteSilence, 1000);
    EXPECT_EQ(assembler.wakeAt(), c.silentFrom + 1000) << "wakes when the second is over";
    assembler.take(c.silentFrom + 999, keys);
    EXPECT_EQ(keys.size(), c.paste.size() - (c.paste.empty() ? 0 : 1)) << "still in the paste";
    assembler.take(c.silentFrom + 1000, keys);
    EXPECT_EQ(std::vector<KeyText>(keys.begin(), keys.end()), c.paste);
    EXPECT_EQ(assembler.wakeAt(), std::nullopt);

    // Keys again: F2, and text typed after it.
    keys.clear();
    assembler.add("\x1bOQxy", c.silentFrom + 1500);
    assembler.take(c.silentFrom + 1500, keys);
    EXPECT_EQ(std::vector<KeyText>(keys.begin(), keys.end()),
              (std::vector<KeyText>{f2, ch('x'), ch('y')}));
  }
}

// The paste limit holds for a paste that never ends as for one that does.
TEST(KeyAssembler, APasteWithoutItsEndMarkKeepsThePasteLimit) {
  KeyAssembler assembler(table(), LocaleCodec::utf8(), 20);
  assembler.takePastes({"\x1b[?2004h", "\x1b[?2004l", "\x1b[200~", "\x1b[201~"});
  std::deque<KeyText> keys;
  assembler.add("\x1b[200~", 1000);
  Millis time = 1000;
  for (int piece = 0; piece < 100; ++piece, time += 10) {
    assembler.add(std::string(1000, 'a'), time);
    assembler.take(time, keys);
  }
  EXPECT_TRUE(keys.empty()) << "bytes that keep coming keep the paste open";
  assembler.take(time - 10 + 1000, keys);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys.front(), pasteKey(std::string(kPasteLimit, 'a')));
}

}  // namespace
}  // namespace korvelin
